// COM's base: GUIDs, IUnknown, and the interface-id lookup behind __uuidof and IID_PPV_ARGS.
// Interface ids are the simulator's own values; the program only ever passes them through.
#pragma once

#include <windows.h>

#include <type_traits>

#define STDMETHODCALLTYPE

typedef struct _GUID {
    uint32_t Data1;
    uint16_t Data2;
    uint16_t Data3;
    uint8_t Data4[8];
} GUID;
typedef GUID IID;
typedef const GUID& REFGUID;
typedef const IID& REFIID;

inline bool operator==(const GUID& a, const GUID& b)
{
    for (int i = 0; i < 8; ++i)
        if (a.Data4[i] != b.Data4[i])
            return false;
    return a.Data1 == b.Data1 && a.Data2 == b.Data2 && a.Data3 == b.Data3;
}

// The id of each interface, by type: specialised next to every interface declaration.
template <class Interface>
struct SimInterfaceId;

#define SIM_INTERFACE_ID(Interface, number)                                                                \
    template <>                                                                                            \
    struct SimInterfaceId<Interface> {                                                                     \
        static constexpr GUID Value{                                                                       \
            0x504c4e00u + (number), 0x5049, 0x4d21, {0x80, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, (number)}}; \
    }

#define __uuidof(Interface) (SimInterfaceId<std::remove_cv_t<Interface>>::Value)

template <class Interface>
void** SimPpvArgs(Interface** pointer)
{
    return reinterpret_cast<void**>(pointer);
}
#define IID_PPV_ARGS(pointer) \
    __uuidof(std::remove_pointer_t<std::remove_pointer_t<decltype(pointer)>>), SimPpvArgs(pointer)

struct IUnknown {
    virtual HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) = 0;
    virtual ULONG STDMETHODCALLTYPE AddRef() = 0;
    virtual ULONG STDMETHODCALLTYPE Release() = 0;
};
SIM_INTERFACE_ID(IUnknown, 0x01);
