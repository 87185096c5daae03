a.o: /src/a.c \

/src/h.h
