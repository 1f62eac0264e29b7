// D3D12SerializeVersionedRootSignature: a version 1.1 description becomes a blob that carries its
// layout. A description Direct3D 12 rejects gives E_INVALIDARG, no blob, and an error blob saying why.
#include "Simulator/Com/Results.h"
#include "Simulator/D3D12/Blob.h"
#include "Simulator/D3D12/RootLayout.h"
#include "Simulator/D3D12/System.h"

#include <d3d12.h>

HRESULT WINAPI D3D12SerializeVersionedRootSignature(const D3D12_VERSIONED_ROOT_SIGNATURE_DESC* pRootSignature,
                                                    ID3DBlob** ppBlob, ID3DBlob** ppErrorBlob)
{
    constexpr const char* Call = "D3D12SerializeVersionedRootSignature";
    D3D12::System& system = D3D12::Enter(Call);
    if (!pRootSignature || !ppBlob)
        return Com::Refused(Call, E_INVALIDARG, Sim::Rule::NullArgument, "a null description or blob pointer");
    if (pRootSignature->Version != D3D_ROOT_SIGNATURE_VERSION_1_1)
        Sim::Unsupported(Call, "root signature version " + std::to_string(pRootSignature->Version) + " (only 1.1)");
    *ppBlob = nullptr;
    if (ppErrorBlob)
        *ppErrorBlob = nullptr;
    if (system.Machine.Fails(Call))
        return Com::Failed(Call, E_OUTOFMEMORY, "PLAINPANE_SIM_FAIL");
    std::string error;
    std::optional<D3D12::RootLayout> layout = D3D12::ReadRootDescription(pRootSignature->Desc_1_1, error);
    if (!layout) {
        if (ppErrorBlob)
            D3D12::HandOutText(std::string(Call) + ": " + error, ppErrorBlob);
        return Com::Failed(Call, E_INVALIDARG, error);
    }
    D3D12::HandOutBlob(D3D12::EncodeRootLayout(*layout), ppBlob);
    return S_OK;
}
