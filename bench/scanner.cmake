kestroval_bench(scanner_decode DEPS platform_media PkgConfig::ZXING)
