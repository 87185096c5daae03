/* The compiler driver as zizerav expects it, on this host's compiler. One source, built
   twice: as kcc over the host's C compiler and, with KCC_FOR_CXX defined, as k++ over its
   C++ compiler. It changes what the host compiler needs changed and then becomes that
   compiler (execvp), so that a compile pays one small program start and nothing more:

   - the target keeps ';' between the entries of CPATH, the host compiler wants ':';
   - the dependency file that "-Wp,-MD,<file>" asks for names its rule after the object
     given by "-o", as zizerav reads it, not after the source (whose letter case may differ
     from the object's): "-Wp,-MT,<object>" is added last, unless the object's name holds
     a ',', which would split it inside "-Wp,";
   - every argument is passed through unchanged and in order;
   - the host compiler is named by an environment variable, the machine's own by default. */
#define _POSIX_C_SOURCE 200809L /* strdup, setenv */

#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#ifdef KCC_FOR_CXX
#define ADAPTER_NAME "k++"
#define HOST_VARIABLE "KCC_HOST_CXX"
#define HOST_DEFAULT "c++"
#else
#define ADAPTER_NAME "kcc"
#define HOST_VARIABLE "KCC_HOST_CC"
#define HOST_DEFAULT "cc"
#endif

/* The argument whose presence asks the preprocessor for a dependency file. */
static const char Dependency_Request[] = "-Wp,-MD,";
/* What names the dependency rule's target; the object's name follows it. */
static const char Rule_Target_Prefix[] = "-Wp,-MT,";

/* Exit statuses of a host compiler that could not be run, as a shell gives them, and of a
   run that found no memory for the host's arguments or environment. */
enum { Status_Not_Executable = 126, Status_Not_Found = 127, Status_No_Memory = 1 };

static void Stop_Without_Memory(void) {
  fputs(ADAPTER_NAME ": out of memory\n", stderr);
  exit(Status_No_Memory);
}

/* CPATH in the host's form: every ';' turned into ':'. An unset CPATH stays unset and an
   empty one empty. */
static void Convert_Include_Path(void) {
  const char *target_form = getenv("CPATH");
  if (target_form == NULL || strchr(target_form, ';') == NULL) return;
  char *host_form = strdup(target_form);
  if (host_form == NULL) Stop_Without_Memory();
  for (char *c = host_form; *c != '\0'; ++c) {
    if (*c == ';') *c = ':';
  }
  if (setenv("CPATH", host_form, 1) != 0) Stop_Without_Memory();
  free(host_form);
}

/* The argument that names the dependency rule after the object, or NULL when none is due:
   without a dependency request, without an object, or for an object whose name holds a
   ','. The object is the argument after the last "-o". */
static char *Rule_Target_Argument(int Argc, char **Argv) {
  const char *object = NULL;
  int writes_dependencies = 0;
  for (int k = 1; k < Argc; ++k) {
    if (k > 1 && strcmp(Argv[k - 1], "-o") == 0) object = Argv[k];
    if (strncmp(Argv[k], Dependency_Request, sizeof Dependency_Request - 1) == 0) {
      writes_dependencies = 1;
    }
  }
  if (!writes_dependencies || object == NULL || object[0] == '\0' || strchr(object, ',')) {
    return NULL;
  }
  const size_t length = sizeof Rule_Target_Prefix - 1 + strlen(object) + 1;
  char *argument = malloc(length);
  if (argument == NULL) Stop_Without_Memory();
  snprintf(argument, length, "%s%s", Rule_Target_Prefix, object);
  return argument;
}

int main(int argc, char **argv) {
  Convert_Include_Path();
  const char *host = getenv(HOST_VARIABLE);
  if (host == NULL || host[0] == '\0') host = HOST_DEFAULT;

  /* The host's name, every argument, the rule's target when due, and the closing NULL. */
  char **arguments = malloc(((size_t)argc + 2) * sizeof *arguments);
  if (arguments == NULL) Stop_Without_Memory();
  int last = 0;
  arguments[last++] = (char *)host;
  for (int k = 1; k < argc; ++k) arguments[last++] = argv[k];
  char *rule_target = Rule_Target_Argument(argc, argv);
  if (rule_target != NULL) arguments[last++] = rule_target;
  arguments[last] = NULL;

  execvp(host, arguments);
  const int cause = errno;
  fprintf(stderr, ADAPTER_NAME ": cannot run the host compiler \"%s\": %s\n", host,
          strerror(cause));
  return cause == ENOENT || cause == ENOTDIR ? Status_Not_Found : Status_Not_Executable;
}
