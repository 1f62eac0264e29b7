struct S { float4 x : A; };
float f(float a) { return g(a); }
float4 main(S s) : SV_Target { for (int i = 0; i < 3; ++i) {} return s.x % 2; }
