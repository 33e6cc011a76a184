# Util's HTTP commands, and the record model, configuration singletons, record collections
# and tuples built on the value type.
target_sources(util PRIVATE UtilHttp.cpp NumberText.cpp BaseModel.cpp)
target_link_libraries(util PUBLIC platform_net)
