// One Head call to the yard at the socket path given, the result on standard output.
#include <cstdio>

#include "api/client.h"

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  api::Client client(api::Way::socket(argv[1]));
  auto head = client.head();
  if (!head) return 1;
  std::printf("%llu\n", static_cast<unsigned long long>(*head));
  return 0;
}
