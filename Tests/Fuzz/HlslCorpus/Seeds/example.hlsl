cbuffer ItemConstants : register(b0) { float3 ItemPosition; };
Texture2D Checkerboard : register(t0);
SamplerState PointSampler : register(s0);
struct VertexInput { float3 Position : Position; float2 UV : UV; float4 Color : Color; };
struct PixelInput { float4 Position : SV_Position; float2 UV : UV; float4 Color : Color; };
PixelInput main_vs(VertexInput input)
{
    PixelInput output;
    output.Position = float4(input.Position + ItemPosition, 1.0);
    output.UV = input.UV;
    output.Color = input.Color;
    return output;
}
float4 main_ps(PixelInput input) : SV_Target
{
    return Checkerboard.Sample(PointSampler, input.UV) * input.Color;
}
