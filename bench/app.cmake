kestroval_bench(app_routing DEPS kestroval_app)
