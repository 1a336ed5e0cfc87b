// The server's registration: the cases every COM server shares, over Pemcor's row of the table
// (the filter with the do-not-use merit and no pins, the exports, unregistration, aggregation).
#include <gtest/gtest.h>

#include "ComServerCases.h"

namespace pemcor_test {
namespace {

using tovex_test::ComServerRegistration;

INSTANTIATE_TEST_SUITE_P(Pemcor, ComServerRegistration, ::testing::ValuesIn(tovex_test::ServersRegisteredHere()),
                         tovex_test::ServerName);

}  // namespace
}  // namespace pemcor_test
