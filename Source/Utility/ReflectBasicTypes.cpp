/*
 * Defines the helpers that compose container type names and look up enumeration entries. It also
 * defines the TypeInfoOf specialisations of the arithmetic, string, pooled-string and glm types,
 * plus the std::monostate record. Each record is a function-local static filled once through
 * FilledOnce. A static initialiser touches the commonly used ones, so they are built during this
 * unit's static initialisation rather than on first use.
 */
#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

// Records of the basic types every reflected class uses: numbers, strings, pooled strings, the
// glm vectors and the placeholder type std::monostate. Compiled once here so that component
// units only instantiate the records of their own types.
#include "Utility/ReflectBuilders.h"

#include "Utility/Log.h"

namespace Utility
{
    namespace ReflectDetail
    {
        // Example: element "int" gives "class std::vector<int,class std::allocator<int> >".
        std::string VectorTypeName(std::string_view element)
        {
            std::string e(element);
            return "class std::vector<" + e + ",class std::allocator<" + e + "> >";
        }

        // Example: key "int" and value "float" give "class std::map<int,float,struct
        // std::less<int>,class std::allocator<struct std::pair<int const ,float> > >".
        std::string MapTypeName(std::string_view key, std::string_view value)
        {
            const std::string k(key);
            const std::string v(value);
            return "class std::map<" + k + "," + v + ",struct std::less<" + k +
                   ">,class std::allocator<struct std::pair<" + k + " const ," + v + "> > >";
        }

        std::string UnorderedMapTypeName(std::string_view key, std::string_view value)
        {
            const std::string k(key);
            const std::string v(value);
            return "class std::unordered_map<" + k + "," + v + ",struct std::hash<" + k + ">,struct std::equal_to<" +
                   k + ">,class std::allocator<struct std::pair<" + k + " const ," + v + "> > >";
        }

        // Linear scan in entry order, so with duplicate names the first wins. The record must hold
        // EnumType, or std::get throws std::bad_variant_access.
        std::optional<std::int64_t> FindEnumValue(const ReflectTypeInfo& enumeration, std::string_view name)
        {
            const ReflectEnum& table = *std::get<ReflectTypeInfo::EnumType>(enumeration.Data).Enum;
            for (std::uint64_t i = 0; i < table.Count; ++i)
                if (table.Entries[i].Name == name)
                    return table.Entries[i].Value;
            return std::nullopt;
        }

        std::string OptionalTypeName(std::string_view value)
        {
            return "class std::optional<" + std::string(value) + ">";
        }
    } // namespace ReflectDetail

    namespace
    {
        // Only the type of the placeholder member, which is never visited.
        class MonostateType final : public ReflectTypeInfo::CustomType
        {
        public:
            // Either method logs an error and returns 2 instead of converting anything.
            int Serialize(const void*, Serialization::Value&) const override
            {
                LogError() << "Utility::InitTypeDataCustom::MonostateType::Serialize"
                           << "(): Should never get here..." << std::endl;
                return 2;
            }
            int Deserialize(void*, const Serialization::Value&) const override
            {
                LogError() << "Utility::InitTypeDataCustom::MonostateType::Deserialize"
                           << "(): Should never get here..." << std::endl;
                return 2;
            }
        };

        // Each T gets its own static record. FilledOnce runs fill on the first call only, and
        // later calls return the same object.
        template <class T, class Fill> const ReflectTypeInfo& Basic(Fill&& fill)
        {
            static ReflectTypeInfo record;
            return ReflectDetail::FilledOnce<T>(record, fill);
        }
    } // namespace

    // The custom builder: the monostate record points at its one MonostateType object.
    const ReflectTypeInfo& InitTypeDataCustom(ReflectTypeInfo& record)
    {
        // The record keeps a pointer to this static, which lives until the program ends.
        static MonostateType monostate;
        record.TypeIdentity = &typeid(std::monostate);
        record.TypeName = "struct std::monostate";
        record.Size = sizeof(std::monostate);
        record.Alignment = alignof(std::monostate);
        // Two monostates have nothing to exchange.
        record.Swap = [](void*, void*) {};
        record.Data.emplace<ReflectTypeInfo::CustomType*>(&monostate);
        return record;
    }

// Each use defines TypeInfoOf<Type> as a Basic record filled by Builder<Type> with the printed
// name Name.
#define UTILITY_BASIC_RECORD(Type, Builder, Name)                                                                      \
    template <> const ReflectTypeInfo& TypeInfoOf<Type>()                                                              \
    {                                                                                                                  \
        return Basic<Type>([](ReflectTypeInfo& r) { Builder<Type>(r, Name); });                                        \
    }

    UTILITY_BASIC_RECORD(bool, InitTypeDataArithmetic, "bool")
    UTILITY_BASIC_RECORD(char, InitTypeDataArithmetic, "char")
    UTILITY_BASIC_RECORD(signed char, InitTypeDataArithmetic, "signed char")
    UTILITY_BASIC_RECORD(unsigned char, InitTypeDataArithmetic, "unsigned char")
    UTILITY_BASIC_RECORD(short, InitTypeDataArithmetic, "short")
    UTILITY_BASIC_RECORD(unsigned short, InitTypeDataArithmetic, "unsigned short")
    UTILITY_BASIC_RECORD(int, InitTypeDataArithmetic, "int")
    UTILITY_BASIC_RECORD(unsigned int, InitTypeDataArithmetic, "unsigned int")
    UTILITY_BASIC_RECORD(long, InitTypeDataArithmetic, "__int64")
    UTILITY_BASIC_RECORD(unsigned long, InitTypeDataArithmetic, "unsigned __int64")
    UTILITY_BASIC_RECORD(long long, InitTypeDataArithmetic, "__int64")
    UTILITY_BASIC_RECORD(unsigned long long, InitTypeDataArithmetic, "unsigned __int64")
    UTILITY_BASIC_RECORD(float, InitTypeDataArithmetic, "float")
    UTILITY_BASIC_RECORD(double, InitTypeDataArithmetic, "double")
    UTILITY_BASIC_RECORD(std::string, InitTypeDataString,
                         "class std::basic_string<char,struct std::char_traits<char>,class std::allocator<char> >")
    UTILITY_BASIC_RECORD(PooledString, InitTypeDataString, "class Utility::PooledString")
    UTILITY_BASIC_RECORD(glm::vec2, InitTypeDataGlmVec, "struct glm::vec<2,float,0>")
    UTILITY_BASIC_RECORD(glm::vec3, InitTypeDataGlmVec, "struct glm::vec<3,float,0>")
    UTILITY_BASIC_RECORD(glm::vec4, InitTypeDataGlmVec, "struct glm::vec<4,float,0>")
    UTILITY_BASIC_RECORD(glm::ivec2, InitTypeDataGlmVec, "struct glm::vec<2,int,0>")
    UTILITY_BASIC_RECORD(glm::ivec3, InitTypeDataGlmVec, "struct glm::vec<3,int,0>")
    UTILITY_BASIC_RECORD(glm::ivec4, InitTypeDataGlmVec, "struct glm::vec<4,int,0>")
    UTILITY_BASIC_RECORD(glm::bvec3, InitTypeDataGlmVec, "struct glm::vec<3,bool,0>")
    UTILITY_BASIC_RECORD(glm::uvec2, InitTypeDataGlmVec, "struct glm::vec<2,unsigned int,0>")
#undef UTILITY_BASIC_RECORD

    template <> const ReflectTypeInfo& TypeInfoOf<std::monostate>()
    {
        // Built by the custom builder instead of a typed one; the reference it returns is r
        // itself, so it is discarded.
        return Basic<std::monostate>([](ReflectTypeInfo& r) { InitTypeDataCustom(r); });
    }

    namespace
    {
        // Every basic record exists before the first frame.
        [[maybe_unused]] const bool s_BasicRecordsBuilt = []
        {
            // Building these here makes them exist before the first frame. Records not listed,
            // such as char or glm::ivec2, are built on first use.
            TypeInfoOf<std::monostate>();
            TypeInfoOf<bool>();
            TypeInfoOf<int>();
            TypeInfoOf<unsigned int>();
            TypeInfoOf<std::uint64_t>();
            TypeInfoOf<float>();
            TypeInfoOf<double>();
            TypeInfoOf<std::string>();
            TypeInfoOf<PooledString>();
            TypeInfoOf<glm::vec2>();
            TypeInfoOf<glm::vec3>();
            TypeInfoOf<glm::vec4>();
            TypeInfoOf<std::vector<glm::vec2>>(); // point lists (polygon and hitbox corners)
            return true;
        }();
    } // namespace
} // namespace Utility
