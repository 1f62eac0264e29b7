// What every simulated Direct3D 12 and DXGI object has: a name for messages ("ID3D12Fence #2"),
// the program's references, and the simulator's own holds on it.
//
// An object the program has released is not destroyed: it stays behind as a husk, so that any
// later use of it is a validation error naming it. When neither the program nor the simulator
// holds it any more, it may let go of what is heavy (a resource's bytes). Objects live in their
// layer's registry until the machine is taken down.
#pragma once

#include "Simulator/Com/Results.h"

#include <windows.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Com {

class Object {
public:
    explicit Object(std::string name) : TheName(std::move(name)) {}
    virtual ~Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    const std::string& Name() const { return TheName; }

    // The program's references. An object starts with none; handing it out gives the first.
    ULONG References() const { return Refs; }
    bool Released() const { return IsReleased; }
    // Every call the program makes on or with the object checks this first: a released object
    // breaks the rule use-after-release.
    void CheckAlive(const char* call) const;
    ULONG AddReference();
    ULONG DropReference(const char* call);
    // The simulator hands the program an object that it had kept for itself (a swap chain's
    // buffer, after the program released its last reference): it is no longer a husk.
    void Revive() { IsReleased = false; }

    // The simulator's holds: a swap chain on its buffers, queued presents on theirs.
    void Hold() { ++Holds; }
    void Unhold();

protected:
    // Neither the program nor the simulator holds the object any more.
    virtual void Unused() {}

private:
    const std::string TheName;
    ULONG Refs = 0;
    bool IsReleased = false;
    uint32_t Holds = 0;
};

// The objects of one layer, and the numbers that name them kind by kind.
class ObjectRegistry {
public:
    // More objects than this in one run is a runaway, and stops it.
    static constexpr size_t Capacity = size_t{1} << 20;

    // Makes an object of type T, which has a `Kind` and a constructor taking its name first.
    template <class T, class... Arguments>
    T& Make(Arguments&&... arguments)
    {
        std::string name = NextName(T::Kind);
        auto object = std::make_unique<T>(std::move(name), std::forward<Arguments>(arguments)...);
        T& made = *object;
        Objects.push_back(std::move(object));
        return made;
    }

    // A creation call of the program: fails at the fail point `call` with E_OUTOFMEMORY, or makes
    // the object and hands it out as `riid`.
    template <class T, class... Arguments>
    HRESULT Create(const char* call, REFIID riid, void** out, Arguments&&... arguments)
    {
        if (FailsNow(call)) {
            *out = nullptr;
            return Failed(call, E_OUTOFMEMORY, "PLAINPANE_SIM_FAIL");
        }
        return Make<T>(std::forward<Arguments>(arguments)...).HandOut(riid, out);
    }

    // The names of the objects the program still holds references to, as a leak check lists them.
    std::vector<std::string> HeldByProgram() const;

private:
    std::string NextName(const char* kind);
    static bool FailsNow(const char* call);

    std::vector<std::unique_ptr<Object>> Objects;
    std::map<std::string, uint32_t> Numbers;
};

} // namespace Com
