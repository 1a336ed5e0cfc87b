/*
 * Gives the tree test host's dialog its resource identifier.
 */
#pragma once
#define IDD_TREE_TEST_HOST 900
