#include "engine/core/routine.h"

#include <array>
#include <cstdlib>
#include <new>

namespace engine {

namespace {
// Free lists of coroutine frames in 64-byte classes up to 4 KiB; larger frames use the heap.
constexpr std::size_t kClassSize = 64;
constexpr std::size_t kClasses = 64;

struct FreeBlock {
    FreeBlock* next;
};

struct FramePool {
    std::array<FreeBlock*, kClasses> heads{};
    RoutineFrameStats stats;
    ~FramePool() {
        for (FreeBlock*& head : heads) {
            while (head) {
                FreeBlock* next = head->next;
                std::free(head);
                head = next;
            }
        }
    }
};

// The engine runs on one thread; each thread (a test runner's, say) keeps its own lists.
thread_local FramePool pool;

std::size_t ClassOf(std::size_t size) { return (size + kClassSize - 1) / kClassSize; }
}  // namespace

void* Routine::promise_type::operator new(std::size_t size) {
    std::size_t cls = ClassOf(size);
    if (cls < kClasses && pool.heads[cls]) {
        FreeBlock* block = pool.heads[cls];
        pool.heads[cls] = block->next;
        ++pool.stats.reused;
        return block;
    }
    ++pool.stats.fromHeap;
    void* p = std::malloc(cls < kClasses ? cls * kClassSize : size);
    if (!p) throw std::bad_alloc();
    return p;
}

void Routine::promise_type::operator delete(void* p, std::size_t size) noexcept {
    std::size_t cls = ClassOf(size);
    if (cls < kClasses) {
        auto* block = static_cast<FreeBlock*>(p);
        block->next = pool.heads[cls];
        pool.heads[cls] = block;
    } else {
        std::free(p);
    }
}

Routine& Routine::operator=(Routine&& o) noexcept {
    if (this != &o) {
        if (handle_) handle_.destroy();
        handle_ = o.handle_;
        o.handle_ = {};
    }
    return *this;
}

Routine::~Routine() {
    if (handle_) handle_.destroy();
}

RoutineFrameStats GetRoutineFrameStats() { return pool.stats; }

}  // namespace engine
