object:my file.o
my\ file.o: /src/my\ file.c /src/x\y.h /$a.h
