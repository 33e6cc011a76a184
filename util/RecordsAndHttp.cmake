# Util's HTTP commands and the record model, configuration singletons, record collections
# and tuples built on the value type.
target_sources(util PRIVATE NumberText.cpp BaseModel.cpp)
