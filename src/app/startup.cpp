/*
 * Runs the process from start to end. openMainWindow starts the update fetch, readies the toolkit,
 * registers onProgramExit and builds the window with its three handlers. The message loop then
 * runs until the window goes. endProgram holds the workers, runs the exit routines and deletes the
 * locks before the process ends. Clicks reach onControlClicked, which sends each control to its
 * entry or draw handler.
 */
#include "app/startup.h"

#include "draw/entry.h"
#include "draw/globals.h"
#include "draw/run.h"
#include "draw/run_state.h"
#include "platform/platform.h"
#include "trace/startup_phases.h"
#include "update/update.h"
#include "window/control_model.h"
#include "window/exit_routines.h"

int startProgram()
{
    openMainWindow();
    platform::runMessageLoop();
    return 0;
}

void openMainWindow()
{
    // The fetch is the longest part of start-up; it runs while the toolkit
    // and the window are made, and the creation handler waits for it.
    markStartupPhase("main");
    // Skipped when startupPhasesSerial() is true, so the fetch does not overlap the toolkit's
    // set-up.
    if (!startupPhasesSerial())
        startUpdateFetch();
    markStartupPhase("fetch thread started");
    platform::initialize();
    markStartupPhase("toolkit ready");
    addExitRoutine(onProgramExit);
    const platform::WindowEvents events{onMainWindowCreated, onControlClicked, markWindowClosing};
    if (!platform::buildMainWindow(events))
        fatalError(0, "未载入欲访问窗口组件所在的窗口");
    markStartupPhase("shown");
}

void onMainWindowCreated()
{
    markStartupPhase("creation handler begins");
    checkForUpdate();
    markStartupPhase("update check decided");
    prepareDraws();
    markStartupPhase("creation handler done");
}

void prepareDraws()
{
    fillCheckedGroups();
    // drawLock holds 0 from globals.cpp until this line gives it a lock.
    drawLock = createLock();
}

void onProgramExit()
{
    release(currentVersion);
    release(latestVersion);
    for (auto& key : groupRedKeys)
        release(key);
    for (auto& number : drawnNumbers)
        release(number);
    release(lastDrawText);
}

void runProcess()
{
    endProgram(startProgram());
}

void endProgram(int status)
{
    // Workers are held first, because the exit routine then releases globals that a draw reads and
    // writes.
    holdWorkersForShutdown();
    runExitRoutines();
    deleteAllLocks();
    platform::endProcess(status);
}

void onControlClicked(ControlId control)
{
    switch (control) {
    case 按钮1随机生成: fillCheckedGroups(); break;
    case 选择框1: clearGroup(1); break;
    case 选择框2: clearGroup(2); break;
    case 选择框3: clearGroup(3); break;
    case 选择框4: clearGroup(4); break;
    case 选择框5: clearGroup(5); break;
    case 按钮1开奖: onDrawClicked(); break;
    case 按钮1停止: onStopClicked(); break;
    case 按钮6: onDownloadClicked(); break;
    default: break; // nothing else raises an event the program handles
    }
}
