// Heap allocations of the whole program, for the test and the benchmark that hold the
// evaluator to none. A program that links the counting_allocator library has operator
// new and delete replaced: every operator new (plain, array, nothrow, aligned; on every
// thread) is counted and served by malloc.
#pragma once

namespace test_support {

// Operator new calls since the program started; take the difference around the code
// under watch.
long long allocationCount();

}  // namespace test_support
