// The COM side of a simulated object: IUnknown for an implementation of interface `Top`, whose
// base interfaces up to IUnknown are listed in `Chain`, so that QueryInterface answers for each.
#pragma once

#include "Simulator/Com/Object.h"
#include "Simulator/Machine/Machine.h"

#include <unknwn.h>

#include <type_traits>

namespace Com {

template <class Top, class... Chain>
class ComObject : public Top, public Object {
    static_assert((std::is_base_of_v<Chain, Top> && ...), "every interface of the chain is a base of the top one");

public:
    explicit ComObject(std::string name) : Object(std::move(name)) {}

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override
    {
        Sim::Machine::Current().Enter("IUnknown::QueryInterface");
        CheckAlive("IUnknown::QueryInterface");
        return HandOut(riid, object);
    }

    ULONG STDMETHODCALLTYPE AddRef() override
    {
        Sim::Machine::Current().Enter("IUnknown::AddRef");
        CheckAlive("IUnknown::AddRef");
        return AddReference();
    }

    ULONG STDMETHODCALLTYPE Release() override
    {
        Sim::Machine::Current().Enter("IUnknown::Release");
        return DropReference("IUnknown::Release");
    }

    // Gives the program a pointer to the object as the interface `riid`, with one more reference;
    // E_NOINTERFACE and a null pointer when the object has no such interface.
    HRESULT HandOut(REFIID riid, void** object)
    {
        if (!object)
            return E_POINTER;
        Top* top = this;
        bool found = riid == __uuidof(Top)
                         ? (*object = top, true)
                         : ((riid == __uuidof(Chain) ? (*object = static_cast<Chain*>(top), true) : false) || ...);
        if (!found) {
            *object = nullptr;
            return E_NOINTERFACE;
        }
        AddReference();
        return S_OK;
    }
};

} // namespace Com
