float4 main(float4 a : A) : SV_Target
{
    int i = a.x; uint u = 3u; bool b = a.y < a.z && !(a.w == 0) || false;
    float4 v = float4(saturate(a.x), clamp(a.y, -1, 1), min(a.z, 2) + max(a.w, 1), abs(-a.x));
    v += frac(a) * floor(a) + sqrt(abs(a)) - sin(a) * cos(a);
    v.xy = lerp(v.xy, a.zw, 0.5);
    v.z = dot(a.xyz, v.xyz) / length(a) + i / 2 + u * 2u + b;
    v.w *= 2.0f; v.x -= .5; v.y /= 1e3;
    return v;
}
