// The icons' memory cache carried from one run to the next when "MemoryCache" is on: read at
// the start from "cache\MemoryCache.dat", written at the exit with the page's cache key beside
// it ("cache\MemoryCacheKey.json"). Each file is written beside itself and then put in its
// place.
#pragma once

void LoadMemoryCache();
void SaveMemoryCache();
