// The server's registration: the cases every COM server shares, over Palinex's row of the table
// (both filters: class keys, names, merits and two pins each, the exports and version 1.4.1,
// unregistration, aggregation).
#include <gtest/gtest.h>

#include "ComServerCases.h"

namespace palinex_test {
namespace {

using tovex_test::ComServerRegistration;

INSTANTIATE_TEST_SUITE_P(Palinex, ComServerRegistration, ::testing::ValuesIn(tovex_test::ServersRegisteredHere()),
                         tovex_test::ServerName);

}  // namespace
}  // namespace palinex_test
