Texture2D<float4> Albedo : register(t3); Texture2D Detail; SamplerState enLiar : register(s2); SamplerState Point;
struct PsIn { float4 P : SV_Position; float2 UV : TEXCOORD0; };
struct PsOut { float4 C : SV_Target0; float4 D : SV_Target1; };
PsOut main_ps(PsIn i)
{
    PsOut o;
    o.C =  Detail.Sample(Point, i.UV * 4);
    o.D = float4(i.P.xy, 0, 1);
    return o;
}
