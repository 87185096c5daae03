a.o: /src/a.c /src/gone.h
