b.o: /src/a.c
