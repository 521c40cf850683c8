kestroval_bench(kit_rendering DEPS platform_kit)
kestroval_bench(kit_html DEPS platform_kit)
