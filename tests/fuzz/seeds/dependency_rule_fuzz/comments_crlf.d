# made by a compiler

a.o: ../src/a.c \
  ../src/h.h \
  ../src/gone.h
