#pragma once
// A count kept on the running thread while a scope of it lives: code that
// wants its work counted calls tick(), which costs one test when no scope
// lives. Scopes nest; the innermost one counts. One kind of count per Tag.
#include <cstdint>

namespace qd::rt {

template <class Tag>
class ScopedCount {
public:
    ScopedCount() : outer_(innermost()) { innermost() = this; }
    ~ScopedCount() { innermost() = outer_; }
    ScopedCount(const ScopedCount&) = delete;
    ScopedCount& operator=(const ScopedCount&) = delete;

    std::int64_t count() const { return count_; }
    static void tick() {
        if (ScopedCount* c = innermost()) ++c->count_;
    }

private:
    static ScopedCount*& innermost() {
        static thread_local ScopedCount* scope = nullptr;
        return scope;
    }
    std::int64_t count_ = 0;
    ScopedCount* outer_;
};

}  // namespace qd::rt
