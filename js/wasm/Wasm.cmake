# The WebAssembly build (emcmake, Debian's emscripten): the C interface
# alone, as the module of the npm package in js/. Exceptions are
# WebAssembly's own (-fwasm-exceptions), so std::bad_alloc comes back as
# PCD_ERR_MEMORY as natively; Debian ships its system libraries prebuilt for
# that mode, so nothing is built into emscripten's cache. The module is
# standalone: it imports only proc_exit and the memory-growth notice, which
# the package's loader provides.
add_compile_options(-fwasm-exceptions)
add_link_options(-fwasm-exceptions)
add_subdirectory(encoder/kernel)
add_subdirectory(decoder)
add_subdirectory(extensions)

set(pellicorde_wasm_exports
  pcd_encode pcd_result_free pcd_options_init pcd_options_init_sized
  pcd_render_raster pcd_raster_free pcd_raster_options_init
  pcd_render_svg pcd_svg_free pcd_svg_options_init
  pcd_render_png pcd_png_free pcd_png_options_init
  pcd_render_pdf pcd_render_eps pcd_vector_options_init
  pcd_render_zpl pcd_render_escpos pcd_label_options_init pcd_document_free pcd_dots_for_mm
  pcd_status_name pcd_version
  pcd_js_records pcd_js_bytes_in_use pcd_js_scratch pcd_js_scratch_size malloc free)
list(TRANSFORM pellicorde_wasm_exports PREPEND _)
list(JOIN pellicorde_wasm_exports "," pellicorde_wasm_export_list)

add_executable(pellicorde_wasm js/wasm/glue.c)
target_link_libraries(pellicorde_wasm PRIVATE pellicorde_extensions)
set_target_properties(pellicorde_wasm PROPERTIES OUTPUT_NAME pellicorde SUFFIX .wasm)
target_link_options(pellicorde_wasm PRIVATE
  --no-entry -sSTANDALONE_WASM -sALLOW_MEMORY_GROWTH -sMAXIMUM_MEMORY=2147483648
  -sEXPORTED_FUNCTIONS=${pellicorde_wasm_export_list})
