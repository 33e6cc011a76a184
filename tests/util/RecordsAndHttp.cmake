# Util's HTTP commands against a loopback server, and the record model, configuration
# singletons, record collections and tuples.
drone_test(util_http_tests
  SOURCES UtilHttpTest.cpp
  DEPS util test_loopback_server
)

drone_test(util_records_tests
  SOURCES BaseModelTest.cpp BaseConfigTest.cpp CollectionsTest.cpp TupleTest.cpp
  DEPS util
)
