// What a machine event does: any callable of at most Size bytes, kept in place, so that scheduling
// an event never allocates. A callable that does not fit fails to compile, naming this limit.
// InPlaceAction<void(Args...)> is the same for a callable that takes arguments.
#pragma once

#include <cstddef>
#include <new>
#include <type_traits>
#include <utility>

namespace Sim {

template <typename Signature>
class InPlaceAction;

template <typename... Args>
class InPlaceAction<void(Args...)> {
public:
    // The largest is input from outside: a script event and its handler.
    static constexpr size_t Size = 64;

    InPlaceAction() = default;

    template <typename F, typename = std::enable_if_t<!std::is_same_v<std::decay_t<F>, InPlaceAction>>>
    InPlaceAction(F&& callable) // NOLINT: converts from any callable, as std::function does
    {
        using T = std::decay_t<F>;
        static_assert(sizeof(T) <= Size, "an event's action must fit in EventAction::Size bytes");
        static_assert(alignof(T) <= alignof(std::max_align_t), "an event's action is aligned too strictly");
        static_assert(std::is_nothrow_move_constructible_v<T>, "an event's action must move without throwing");
        new (Storage) T(std::forward<F>(callable));
        Ops = &OperationsOf<T>;
    }

    InPlaceAction(InPlaceAction&& other) noexcept { Take(other); }
    InPlaceAction& operator=(InPlaceAction&& other) noexcept
    {
        if (this != &other) {
            Reset();
            Take(other);
        }
        return *this;
    }
    InPlaceAction(const InPlaceAction&) = delete;
    InPlaceAction& operator=(const InPlaceAction&) = delete;
    ~InPlaceAction() { Reset(); }

    explicit operator bool() const { return Ops != nullptr; }
    void operator()(Args... args) { Ops->Invoke(Storage, std::forward<Args>(args)...); }

private:
    struct Operations {
        void (*Invoke)(void* callable, Args... args);
        void (*MoveTo)(void* to, void* from); // and destroys the one moved from
        void (*Destroy)(void* callable);
    };

    template <typename T>
    static constexpr Operations OperationsOf{
        [](void* callable, Args... args) { (*static_cast<T*>(callable))(std::forward<Args>(args)...); },
        [](void* to, void* from) {
            new (to) T(std::move(*static_cast<T*>(from)));
            static_cast<T*>(from)->~T();
        },
        [](void* callable) { static_cast<T*>(callable)->~T(); },
    };

    void Take(InPlaceAction& other)
    {
        if (!other.Ops)
            return;
        other.Ops->MoveTo(Storage, other.Storage);
        Ops = std::exchange(other.Ops, nullptr);
    }
    void Reset()
    {
        if (Ops)
            std::exchange(Ops, nullptr)->Destroy(Storage);
    }

    alignas(std::max_align_t) unsigned char Storage[Size];
    const Operations* Ops = nullptr;
};

using EventAction = InPlaceAction<void()>;

} // namespace Sim
