#pragma once
// The typed resource manager of one resource kind. Handles of the kind are made through
// s_CreateFunction, bound to the one live manager of that kind (so there is at most one).
#include "Graphics/Resources/BaseResourceManager.h"

#include <functional>
#include <memory>

namespace Graphics
{
    template <typename Config, typename Data> class ResourceManager : public BaseResourceManager
    {
    public:
        using CreateFunction = std::function<SharedResource(std::shared_ptr<const Config>, ResourceCreateMode)>;
        // Empty while no manager of the kind exists: calling it then throws std::bad_function_call.
        static inline CreateFunction s_CreateFunction;

        ResourceManager()
        {
            s_CreateFunction = [this](std::shared_ptr<const Config> config, ResourceCreateMode mode)
            { return Create(std::move(config), mode); };
        }
        ~ResourceManager() override { s_CreateFunction = nullptr; }

        SharedResource Create(std::shared_ptr<const Config> config, ResourceCreateMode mode)
        {
            if (mode == ResourceCreateMode::GetOrCreate)
                return GetOrCreate(std::move(config));
            const Utility::PooledString name = config->Name;
            return CreateResource(name, std::move(config), mode);
        }

        // Makes the typed data of a configuration, on a loading thread.
        virtual bool CreateResourceData(const Config& config, std::shared_ptr<Data>& data) = 0;

        bool CreateData(const BaseResourceConfig& config, std::shared_ptr<BaseResourceData>& data) final
        {
            std::shared_ptr<Data> typed;
            const bool created = CreateResourceData(static_cast<const Config&>(config), typed);
            data = std::move(typed);
            return created;
        }
    };
} // namespace Graphics
