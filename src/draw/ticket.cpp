#include "draw/ticket.h"

#include "draw/globals.h"
#include "platform/platform.h"
#include "window/locks.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <charconv>
#include <numeric>

std::uint32_t seedCounter = 0;

namespace {

thread_local std::uint32_t generatorState = 0;
std::atomic<TickSource> tickSource{nullptr};

std::uint32_t currentTick()
{
    const auto source = tickSource.load();
    return source ? source() : platform::tickCount();
}

} // namespace

void setTickSource(TickSource source)
{
    tickSource.store(source);
}

void setGeneratorState(std::uint32_t state)
{
    generatorState = state;
}

void reseedRandom()
{
    const std::uint32_t seed = currentTick() + seedCounter;
    seedCounter += (seed & 0xFFu) + 100u;
    generatorState = seed;
}

std::int32_t nextRandom()
{
    generatorState = generatorState * 214013u + 2531011u;
    return static_cast<std::int32_t>((generatorState >> 16) & 0x7FFFu);
}

std::int32_t randomInRange(std::int32_t lo, std::int32_t hi)
{
    if (lo == hi)
        return lo;
    return lo + nextRandom() % (hi - lo + 1);
}

Text makeTicket()
{
    Text ticket;
    makeTicketInto(ticket);
    return ticket;
}

namespace {

// A ticket's numbers: six reds in ascending order, then the blue.
std::array<std::int32_t, 7> drawTicketNumbers()
{
    LockScope lock(drawLock);

    // The pool of 1 to 33 in ascending order, kept as numbers: each is what
    // its decimal text reads back as, and the window and the simulator make
    // millions of tickets.
    std::array<std::int32_t, 33> pool;
    std::iota(pool.begin(), pool.end(), 1);

    reseedRandom();

    std::array<std::int32_t, 7> numbers;
    std::size_t size = pool.size();
    for (std::size_t i = 0; i < 6; ++i) {
        const auto position = static_cast<std::size_t>(randomInRange(1, static_cast<std::int32_t>(size)));
        numbers[i] = pool[position - 1];
        // The members behind the one taken move up one place.
        std::copy(pool.begin() + static_cast<std::ptrdiff_t>(position),
                  pool.begin() + static_cast<std::ptrdiff_t>(size),
                  pool.begin() + static_cast<std::ptrdiff_t>(position - 1));
        --size;
    }
    // Six numbers: a plain insertion sort.
    for (std::size_t i = 1; i < 6; ++i)
        for (std::size_t j = i; j > 0 && numbers[j - 1] > numbers[j]; --j)
            std::swap(numbers[j - 1], numbers[j]);

    numbers[6] = randomInRange(1, 16);
    return numbers;
}

} // namespace

void makeTicketInto(Text& made)
{
    const auto numbers = drawTicketNumbers();
    char ticket[32];
    char* end = ticket;
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        if (i > 0)
            *end++ = '+';
        end = std::to_chars(end, ticket + sizeof ticket, numbers[i]).ptr;
    }
    made.assign(ticket, static_cast<std::size_t>(end - ticket));
}

void makeTicketPartsInto(std::vector<Text>& parts)
{
    const auto numbers = drawTicketNumbers();
    parts.resize(numbers.size());
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        // One or two digits, written in place: most often the part had as
        // many before.
        const std::int32_t number = numbers[i];
        Text& part = parts[i];
        if (number < 10) {
            part.resize(1);
            part[0] = static_cast<char>('0' + number);
        } else {
            part.resize(2);
            part[0] = static_cast<char>('0' + number / 10);
            part[1] = static_cast<char>('0' + number % 10);
        }
    }
}
