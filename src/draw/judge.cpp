#include "draw/judge.h"

#include "draw/globals.h"
#include "draw/run_state.h"
#include "window/control_model.h"
#include "window/locks.h"
#include "window/thread_scratch.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>

namespace {

// Tested in order; the first row that matches is the prize.
constexpr std::array<Prize, 10> prizeTable{{
    {6, 1, ",一等桨6+1\r\n", 5000000, 标签1一等},
    {6, 0, ",二等桨6+0\r\n", 500000, 标签1二等},
    {5, 1, ",三等桨5+1\r\n", 3000, 标签1三等},
    {5, 0, ",四等桨5+0\r\n", 200, 标签1四等},
    {4, 1, ",四等桨4+1\r\n", 200, 标签1四等},
    {4, 0, ",五等桨4+0\r\n", 10, 标签1五等},
    {3, 1, ",五等桨3+1\r\n", 10, 标签1五等},
    {2, 1, ",六等桨2+1\r\n", 5, 标签1六等},
    {1, 1, ",六等桨1+1\r\n", 5, 标签1六等},
    {0, 1, ",六等桨0+1\r\n", 5, 标签1六等},
}};

const Text winningsPrefix = "已中桨";

} // namespace

namespace {

// The table's first matching row for every pair of hits a group can have,
// worked out once: every group of every draw looks its prize up.
struct PrizeByHits {
    std::array<std::array<const Prize*, 2>, 7> rows{};
    constexpr PrizeByHits()
    {
        for (std::size_t i = prizeTable.size(); i-- > 0;) {
            const Prize& prize = prizeTable[i];
            rows[static_cast<std::size_t>(prize.redHits)][static_cast<std::size_t>(prize.blueHit)] = &prize;
        }
    }
};
constexpr PrizeByHits prizeByHits;

} // namespace

const Prize* findPrize(std::int32_t reds, std::int32_t blue)
{
    if (reds < 0 || reds > 6 || blue < 0 || blue > 1)
        return nullptr;
    return prizeByHits.rows[static_cast<std::size_t>(reds)][static_cast<std::size_t>(blue)];
}

bool isFirstPrize(const Prize& prize)
{
    return &prize == &prizeTable.front();
}

Text drawDisplayText(const Text& red1, const Text& red2, const Text& red3, const Text& red4, const Text& red5,
                     const Text& red6, const Text& blue)
{
    Text shown;
    writeDrawDisplayText(shown, red1, red2, red3, red4, red5, red6, blue);
    return shown;
}

void writeDrawDisplayText(Text& shown, const Text& red1, const Text& red2, const Text& red3, const Text& red4,
                          const Text& red5, const Text& red6, const Text& blue)
{
    const std::array<std::pair<const Text*, std::string_view>, 7> pieces{
        {{&red1, "  "}, {&red2, "  "}, {&red3, "  "}, {&red4, "  "}, {&red5, "  "}, {&red6, " + "}, {&blue, ""}}};
    std::size_t size = 0;
    for (const auto& [number, after] : pieces)
        size += number->size() + after.size();
    // A draw's numbers fit a small buffer: one copy into the text's own
    // storage; anything longer is put together in place.
    char buffer[64];
    const bool fits = size + 4 <= sizeof buffer;
    if (!fits) {
        shown.resize(size);
        char* out = shown.data();
        for (const auto& [number, after] : pieces) {
            out = std::copy(number->begin(), number->end(), out);
            out = std::copy(after.begin(), after.end(), out);
        }
        return;
    }
    // Pieces of one or two bytes (with the number's terminating zero, which
    // a text always has) and separators of two or three (with the
    // literal's) are moved as four bytes each, of which the next piece
    // overwrites what is past its own: a copy of any length would be a
    // library call per piece. The buffer has room for the last four.
    char* out = buffer;
    for (const auto& [number, after] : pieces) {
        if (number->size() == 1 || number->size() == 2)
            std::memcpy(out, number->c_str(), 2);
        else
            std::copy(number->begin(), number->end(), out);
        out += number->size();
        char separator[4] = {};
        after.copy(separator, after.size());
        std::memcpy(out, separator, 4);
        out += after.size();
    }
    setText(shown, std::string_view(buffer, size));
}

namespace {

// Whether "·" + red + "·" occurs in a group's key. A run judges the same
// few keys against the numbers 1 to 33 millions of times, so the answer of
// findText for each key and number is kept (per thread, checked against the
// key's bytes at every judgement); any other text is searched afresh.
class RedSearch {
public:
    // How many of a draw's reds, read once for all its groups, occur in the key.
    std::int32_t hits(const Text& key, const DrawnReds& reds)
    {
        Answers& answers = answersFor(key);
        if (reds.distinct) {
            // Every number's answer at once, as bits: the hits of the
            // draw's numbers are those it shares with the key.
            if (!answers.complete) {
                for (int number = 1; number <= 33; ++number) {
                    auto& answer = answers.found[static_cast<std::size_t>(number)];
                    if (answer < 0)
                        answer = search(key, std::to_string(number)) ? 1 : 0;
                    if (answer == 1)
                        answers.mask |= std::uint64_t{1} << number;
                }
                answers.complete = true;
            }
            // At most six bits: cleared one at a time, cheaper than a
            // library population count where the processor has none.
            std::int32_t count = 0;
            for (std::uint64_t shared = answers.mask & reds.mask; shared != 0; shared &= shared - 1)
                ++count;
            if (reds.smallCount != reds.numbers.size())
                for (std::size_t i = 0; i < reds.numbers.size(); ++i)
                    if (reds.numbers[i] == 0)
                        count += search(key, *reds.texts[i]) ? 1 : 0;
            return count;
        }
        std::int32_t count = 0;
        for (std::size_t i = 0; i < reds.numbers.size(); ++i) {
            const int number = reds.numbers[i];
            if (number == 0) {
                count += search(key, *reds.texts[i]) ? 1 : 0;
                continue;
            }
            auto& answer = answers.found[static_cast<std::size_t>(number)];
            if (answer < 0)
                answer = search(key, *reds.texts[i]) ? 1 : 0;
            count += answer;
        }
        return count;
    }

    // 1 to 33 when red is written the way a ticket writes it, else 0.
    static int smallNumber(const Text& red)
    {
        if (red.size() == 1 && red[0] >= '1' && red[0] <= '9')
            return red[0] - '0';
        if (red.size() == 2 && red[0] >= '1' && red[0] <= '3' && red[1] >= '0' && red[1] <= '9') {
            const int number = (red[0] - '0') * 10 + (red[1] - '0');
            return number <= 33 ? number : 0;
        }
        return 0;
    }

private:
    struct Answers {
        const Text* where = nullptr;
        Text key;
        std::array<std::int8_t, 34> found{}; // -1: not searched yet
        bool complete = false;               // every number searched, and mask made
        std::uint64_t mask = 0;              // bit n: the number n occurs
    };

    bool search(const Text& key, const Text& red)
    {
        needle_.assign("·").append(red).append("·");
        return findText(key, needle_) != -1;
    }

    Answers& answersFor(const Text& key)
    {
        // A draw judges its groups' keys in turn: the next key is most often
        // in the slot after the last one used.
        Answers* slot = nullptr;
        for (std::size_t i = 0; i < answers_.size() && slot == nullptr; ++i) {
            Answers& answers = answers_[(last_ + 1 + i) % answers_.size()];
            if (answers.where == &key)
                slot = &answers;
        }
        if (slot == nullptr) {
            slot = &answers_[next_];
            next_ = (next_ + 1) % answers_.size();
            slot->where = &key;
            slot->key.clear();
            slot->found.fill(-1);
            slot->complete = false;
            slot->mask = 0;
        }
        if (slot->key != key) {
            slot->key = key;
            slot->found.fill(-1);
            slot->complete = false;
            slot->mask = 0;
        }
        last_ = static_cast<std::size_t>(slot - answers_.data());
        return *slot;
    }

    Text needle_;
    std::array<Answers, 8> answers_;
    std::size_t next_ = 0;
    std::size_t last_ = answers_.size() - 1;
};

} // namespace

const Prize* judgeHitsHoldingLock(const Text& groupRedKey, const Text& red1, const Text& red2, const Text& red3,
                                  const Text& red4, const Text& red5, const Text& red6, const Text& drawnBlue,
                                  const Text& groupBlue)
{
    return judgeHitsHoldingLock(groupRedKey, readDrawnReds(red1, red2, red3, red4, red5, red6), drawnBlue, groupBlue);
}

DrawnReds readDrawnReds(const Text& red1, const Text& red2, const Text& red3, const Text& red4, const Text& red5,
                        const Text& red6)
{
    DrawnReds reds{{&red1, &red2, &red3, &red4, &red5, &red6}, {}, 0, 0, true};
    for (std::size_t i = 0; i < reds.texts.size(); ++i) {
        const int number = RedSearch::smallNumber(*reds.texts[i]);
        reds.numbers[i] = number;
        if (number == 0)
            continue;
        const std::uint64_t bit = std::uint64_t{1} << number;
        reds.distinct = reds.distinct && (reds.mask & bit) == 0;
        reds.mask |= bit;
        ++reds.smallCount;
    }
    return reds;
}

const Prize* judgeHitsHoldingLock(const Text& groupRedKey, const DrawnReds& reds, const Text& drawnBlue,
                                  const Text& groupBlue)
{
    redHits += threadScratch<RedSearch>().hits(groupRedKey, reds);
    if (groupBlue == drawnBlue)
        blueHit = 1;
    const Prize* prize = findPrize(redHits, blueHit);
    blueHit = 0;
    redHits = 0;
    return prize;
}

const Prize* judgeHits(const Text& groupRedKey, const Text& red1, const Text& red2, const Text& red3, const Text& red4,
                       const Text& red5, const Text& red6, const Text& drawnBlue, const Text& groupBlue)
{
    LockScope lock(drawLock);
    return judgeHitsHoldingLock(groupRedKey, red1, red2, red3, red4, red5, red6, drawnBlue, groupBlue);
}

const Prize* judgeGroup(const Text& groupRedKey, const Text& red1, const Text& red2, const Text& red3, const Text& red4,
                        const Text& red5, const Text& red6, const Text& drawnBlue, const Text& groupBlue)
{
    const Prize* prize = judgeHits(groupRedKey, red1, red2, red3, red4, red5, red6, drawnBlue, groupBlue);
    writeDrawDisplayText(lastDrawText, red1, red2, red3, red4, red5, red6, drawnBlue);
    return prize;
}

void showPrize(const Prize& prize, std::string_view lineHead, const Text& groupName, std::uint32_t run)
{
    // Made in text kept by the thread: five groups win about 1.5 prizes a
    // draw, and a prize line is longer than a short text's inline storage.
    struct PrizeLine {
        Text text;
    };
    Text& line = threadScratch<PrizeLine>().text;
    joinTexts(line, {lineHead, "  ", groupName, prize.logSuffix});
    appendText(编辑框1输出, line);
    creditPrize(prize.amount, prize.levelLabel);
    if (isFirstPrize(prize))
        stopRun(run);
}

void judgeTicket(const Text& groupRedKey, const Text& red1, const Text& red2, const Text& red3, const Text& red4,
                 const Text& red5, const Text& red6, const Text& drawnBlue, const Text& groupBlue,
                 const Text& groupName)
{
    const Prize* prize = judgeGroup(groupRedKey, red1, red2, red3, red4, red5, red6, drawnBlue, groupBlue);
    if (prize == nullptr)
        return;
    const Text lineHead = "第" + intToText(drawCount) + "期:" + lastDrawText;
    const std::uint32_t run = ownRun();
    asOneStep([&] { showPrize(*prize, lineHead, groupName, run); });
}

void creditPrize(std::int32_t amount, ControlId levelLabel)
{
    // The label texts are the only store of the tallies. They are read back
    // without a 32-bit limit so that the totals stay exact past 2^31.
    const Text won = readText(透明标签1中奖金额);
    // The number behind the prefix (dropLeft(won, 6), without its copy).
    const std::string_view number = won.size() > 6 ? std::string_view(won).substr(6) : std::string_view();
    const double total = static_cast<double>(textToWhole(number)) + amount;
    writeText(透明标签1中奖金额, winningsPrefix + wholeToText(total));

    const double wins = static_cast<double>(textToWhole(readText(levelLabel))) + 1.0;
    writeText(levelLabel, wholeToText(wins));
}
