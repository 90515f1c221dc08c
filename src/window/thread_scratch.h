// Storage a thread keeps from one call to the next (a draw's lists, the
// judge's answers), so that a draw allocates nothing.
//
// Not thread_local objects: under MinGW-w64's emulated thread-local storage
// a thread that ends frees that storage before it destroys the thread's
// thread_local objects, whose destructors then free memory that is no
// longer theirs; the Windows program's heap came apart after some dozens of
// runs, each run's worker being a thread that ends. A thread_local pointer
// has nothing to destroy. A worker frees what it made when its routine ends
// (the worker gate calls releaseThreadScratch); any other thread keeps its
// own until the process ends.
#pragma once

namespace scratch {
// Notes a thread's object: release(slot) frees it and empties the slot.
void keep(void* slot, void (*release)(void* slot));
} // namespace scratch

// This thread's object of type T, made (value-initialised) on first use.
template <typename T>
T& threadScratch()
{
    thread_local T* object = nullptr;
    if (object == nullptr) {
        object = new T();
        scratch::keep(&object, [](void* slot) {
            T*& made = *static_cast<T**>(slot);
            delete made;
            made = nullptr;
        });
    }
    return *object;
}

// Frees every object this thread made through threadScratch; a later use
// makes a new one.
void releaseThreadScratch();
