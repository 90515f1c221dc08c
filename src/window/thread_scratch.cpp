#include "window/thread_scratch.h"

namespace {

struct Kept {
    void* slot;
    void (*release)(void*);
    Kept* next;
};

// Only a pointer, for the reason in the header.
thread_local Kept* kept = nullptr;

} // namespace

void scratch::keep(void* slot, void (*release)(void* slot))
{
    kept = new Kept{slot, release, kept};
}

void releaseThreadScratch()
{
    while (Kept* first = kept) {
        kept = first->next;
        first->release(first->slot);
        delete first;
    }
}
