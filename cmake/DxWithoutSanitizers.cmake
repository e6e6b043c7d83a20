# dx_without_sanitizers(TARGET)
# Builds the target without the sanitizer and fuzzer instrumentation that DxOptions.cmake gives every
# target: for a program run under an address-space or data limit, where AddressSanitizer's reservations
# of terabytes cannot be made.
function(dx_without_sanitizers target)
  foreach(property COMPILE_OPTIONS LINK_OPTIONS)
    get_target_property(options ${target} ${property})
    if(options)
      list(FILTER options EXCLUDE REGEX "^-f(no-)?sanitize")
      set_target_properties(${target} PROPERTIES ${property} "${options}")
    endif()
  endforeach()
endfunction()
