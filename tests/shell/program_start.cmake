# Copies the program into an empty program folder, starts it (it enters and
# quits at once with QD_QUIT_AFTER_START) and checks the files of the start-up.
file(REMOVE_RECURSE ${FOLDER})
file(MAKE_DIRECTORY ${FOLDER})
file(COPY ${PROGRAM} DESTINATION ${FOLDER})
file(COPY ${LANG_MDB} DESTINATION ${FOLDER})
get_filename_component(name ${PROGRAM} NAME)
execute_process(COMMAND ${FOLDER}/${name} RESULT_VARIABLE rc TIMEOUT 50)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the program ended with ${rc}")
endif()
# "italiano" in double quotes, CR LF
file(READ ${FOLDER}/lang content HEX)
if(NOT content STREQUAL "226974616c69616e6f220d0a")
  message(FATAL_ERROR "lang holds '${content}'")
endif()
if(NOT IS_DIRECTORY ${FOLDER}/sistemi)
  message(FATAL_ERROR "sistemi was not created")
endif()
