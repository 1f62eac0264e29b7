float Sign(float x) { if (x < 0) return -1; return 1; }
float4 main_ps(float4 a : A, float4 b : B) : SV_Target
{
    float4 r = 0;
    if (a.x > 0) { if (a.y > 0) return float4(1, 0, 0, 0); r.x = Sign(a.z); }
    else { r.zw = b.yx; }
    r.y += 7;
    return r;
}
