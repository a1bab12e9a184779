// A library that loads but holds no string table.
extern "C" int zx_res_nothing_here() { return 0; }
