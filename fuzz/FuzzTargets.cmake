# Every libFuzzer target, one line each: the target, its source in fuzz/ and
# the library whose readers it drives. A target's seed corpus is
# fuzz/corpus/<target without "fuzz_">. The clang tree (fuzz/CMakeLists.txt)
# builds them all in one step, and CTest (tests/CMakeLists.txt) runs each one
# for the shared fuzz budget, all of them at once: adding a line here is all a
# new target needs.
set(KVX_FUZZ_TARGETS
  "fuzz_command_readers     CommandReadersFuzz.cpp       kvx_core"
  "fuzz_signalling_readers  SignallingReadersFuzz.cpp    kvx_rtcsdk"
  "fuzz_group_control       GroupControlReadersFuzz.cpp  kvx_data"
  "fuzz_message_text        MessageTextFuzz.cpp          kvx_message_text"
  "fuzz_folder_listing      FolderListingFuzz.cpp        kvx_data"
  "fuzz_message_rows        MessageRowsFuzz.cpp          kvx_message_views"
  "fuzz_attach_info         AttachInfoFuzz.cpp           kvx_data"
  "fuzz_mp4_boxes           Mp4BoxesFuzz.cpp             kvx_platform"
  "fuzz_text_preview        TextPreviewFuzz.cpp          kvx_text_preview"
  "fuzz_document_listing    DocumentListingFuzz.cpp      kvx_core"
  "fuzz_picture_headers     PictureHeadersFuzz.cpp       kvx_ui"
  "fuzz_message_bodies      MessageBodiesFuzz.cpp        kvx_data"
  "fuzz_xml_attribute_scan  XmlAttributeScanFuzz.cpp     kvx_platform"
  "fuzz_xml_readers         XmlReadersFuzz.cpp           kvx_platform"
)

# kvx_fuzz_target_fields(LINE NAME SOURCE LIBRARY): the three fields of one line.
function(kvx_fuzz_target_fields line name_var source_var library_var)
  string(REGEX REPLACE "[ \t]+" ";" fields "${line}")
  list(GET fields 0 name)
  list(GET fields 1 source)
  list(GET fields 2 library)
  set(${name_var} ${name} PARENT_SCOPE)
  set(${source_var} ${source} PARENT_SCOPE)
  set(${library_var} ${library} PARENT_SCOPE)
endfunction()
