# cmake -DSOURCE=<file> -DTARGET=<file> -P CrLfCopy.cmake: copies a text file with CR LF line ends.
file(READ "${SOURCE}" text)
string(REPLACE "\r" "" text "${text}")
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE "${TARGET}" "${text}")
