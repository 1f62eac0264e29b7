cbuffer M : register(b0, space1) { float4x4 World; row_major float3x3 Normal; float Scale; bool Flag; };
struct VsIn { float3 P : POSITION; float3 N : NORMAL0; };
struct VsOut { float4 P : SV_Position; float3 N : TEXCOORD1; };
VsOut main_vs(VsIn i)
{
    VsOut o = (VsOut)0;
    o.P = mul(float4(i.P * Scale, 1), World);
    o.N = normalize(mul(Normal, i.N));
    if (Flag) o.N = -o.N;
    return o;
}
