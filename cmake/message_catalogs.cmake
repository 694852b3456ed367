# zrw_add_message_catalogs(DOMAIN FOLDER): the gettext catalogs FOLDER/<language>.po of each of
# ZRW_LANGUAGES compiled as DOMAIN.mo beside the binaries' folder as they are installed
# (<build>/share/locale/<language>/LC_MESSAGES/, installed in the same place under the prefix), where
# zrw finds its own, the runtime's and the modules'. The target DOMAIN_catalogs builds them. Nothing on
# Windows, whose build has no catalogs.
set(ZRW_LANGUAGES pt_BR CACHE INTERNAL "The languages of the message catalogs")
function(zrw_add_message_catalogs domain folder)
  if(WIN32)
    return()
  endif()
  find_program(MSGFMT msgfmt REQUIRED)
  set(catalogs)
  foreach(language IN LISTS ZRW_LANGUAGES)
    set(output ${CMAKE_BINARY_DIR}/share/locale/${language}/LC_MESSAGES)
    add_custom_command(
      OUTPUT ${output}/${domain}.mo
      COMMAND ${CMAKE_COMMAND} -E make_directory ${output}
      COMMAND ${MSGFMT} --check --output-file=${output}/${domain}.mo ${folder}/${language}.po
      DEPENDS ${folder}/${language}.po
      COMMENT "Compiling the ${language} messages of ${domain}")
    list(APPEND catalogs ${output}/${domain}.mo)
    install(FILES ${output}/${domain}.mo DESTINATION ${CMAKE_INSTALL_LOCALEDIR}/${language}/LC_MESSAGES)
  endforeach()
  add_custom_target(${domain}_catalogs ALL DEPENDS ${catalogs})
endfunction()
