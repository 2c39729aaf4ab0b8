namespace zindrel { int toolsBuildMarker = 0; }
