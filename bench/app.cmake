kestroval_bench(app_routing DEPS kestroval_app)
kestroval_bench(app_launch DEPS kestroval_app kestroval_test_support PkgConfig::SQLITE3)
