// A callable that a function calls only while it runs, passed without copying it or allocating:
// the machine's waits take their conditions so, at every platform call.
#pragma once

#include <memory>
#include <type_traits>
#include <utility>

namespace Sim {

template <typename Signature>
class CallableRef;

template <typename R, typename... Args>
class CallableRef<R(Args...)> {
public:
    template <typename F, typename = std::enable_if_t<!std::is_same_v<std::decay_t<F>, CallableRef>>>
    CallableRef(F&& callable) // NOLINT: converts from any callable, as std::function does
        : Object(const_cast<void*>(static_cast<const void*>(std::addressof(callable)))),
          Call([](void* object, Args... args) -> R {
              return (*static_cast<std::remove_reference_t<F>*>(object))(std::forward<Args>(args)...);
          })
    {
    }

    R operator()(Args... args) const { return Call(Object, std::forward<Args>(args)...); }

private:
    void* Object;
    R (*Call)(void*, Args...);
};

} // namespace Sim
