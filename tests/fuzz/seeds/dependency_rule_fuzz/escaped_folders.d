a.o: /tmp/my\ proj/src/a.c /usr/include/stdc-predef.h \
 /tmp/my\ proj/inc\ \#1/one.h /tmp/my\ proj/cost$$/two.h
