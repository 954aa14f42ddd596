/*
 * Starts up Direct3D 12 and creates the back end's objects. The interface makes the DXGI factory
 * and lists the adapters; a device then walks the same adapters, keeps the one that passes its
 * probe and is chosen by the walk, and builds its memory allocator, descriptor heaps and optional
 * upload pool on it. Constructors report failure by leaving the factory or the Direct3D device
 * null, which the creating functions turn into a null result. The create methods pass the device
 * to each new object. Teardown order matters, because the heaps and pools depend on the Direct3D
 * device.
 */
#include "d3d12_device.h"

#include "d3d12_adapter_choice.h"
#include "d3d12_descriptor_set.h"
#include "d3d12_pipeline.h"
#include "d3d12_plain_objects.h"
#include "d3d12_queue.h"
#include "d3d12_resources.h"

namespace torvid {

namespace {

// Converts in two calls, the first of which only measures. A source length of -1 makes the count
// include the terminator, so "GPU" measures 4 and is cut to 3 at the end. A length of 0 (failure)
// or 1 (only the terminator) gives an empty string.
std::string utf8Of(const WCHAR* text) {
    const int length = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (length <= 1)
        return {};
    std::string utf8(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, utf8.data(), length, nullptr, nullptr);
    utf8.resize(static_cast<std::size_t>(length - 1));
    return utf8;
}

// Descriptor counts of the device's heaps. A command list can have just one view heap and one
// sampler heap bound at a time, so the sets share these two; Direct3D 12 limits a shader-visible
// sampler heap to 2048 descriptors. The target size applies to the color heap and the depth heap
// separately.
constexpr std::uint32_t viewHeapSize = 65536;
constexpr std::uint32_t samplerHeapSize = 1024;
constexpr std::uint32_t targetHeapSize = 16384;

}  // namespace

// A constructor cannot return an error, so the missing factory is the sign of failure.
std::unique_ptr<RenderInterface> CreateD3D12Interface() {
    auto renderInterface = std::make_unique<D3D12Interface>();
    if (!renderInterface->dxgiFactory)
        return nullptr;
    return renderInterface;
}

// When the factory cannot be made, the constructor stops early and no adapter names or
// capabilities are filled in.
D3D12Interface::D3D12Interface() {
    const HRESULT result = CreateDXGIFactory2(0, IID_PPV_ARGS(&dxgiFactory));
    if (FAILED(result)) {
        printD3D12Failure("CreateDXGIFactory2", result);
        dxgiFactory = nullptr;
        return;
    }
    // The tearing query needs IDXGIFactory5. Where that interface is not available,
    // tearingSupported keeps its initial value.
    IDXGIFactory5* factory5 = nullptr;
    if (SUCCEEDED(dxgiFactory->QueryInterface(IID_PPV_ARGS(&factory5)))) {
        BOOL allowTearing = FALSE;
        // Both the call and the answer it writes must be positive, since a successful query can
        // still report FALSE.
        tearingSupported = SUCCEEDED(factory5->CheckFeatureSupport(DXGI_FEATURE_PRESENT_ALLOW_TEARING, &allowTearing,
                                                                   sizeof(allowTearing))) &&
                           allowTearing;
        factory5->Release();
    }
    capabilities.shaderFormat = RenderShaderFormat::DXIL;
    for (UINT i = 0;; i++) {
        IDXGIAdapter1* adapter = nullptr;
        if (dxgiFactory->EnumAdapters1(i, &adapter) == DXGI_ERROR_NOT_FOUND)
            break;
        DXGI_ADAPTER_DESC1 desc{};
        // The device constructor applies the same flag test, so hidden adapters are not candidates
        // there either. No device is probed here, so a listed adapter can still be refused later.
        if (SUCCEEDED(adapter->GetDesc1(&desc)) && d3d12AdapterIsUsable(desc.Flags))
            deviceNames.push_back(utf8Of(desc.Description));
        // EnumAdapters1 hands out a reference with each adapter, which is given back once the name
        // is copied.
        adapter->Release();
    }
}

D3D12Interface::~D3D12Interface() {
    releaseCom(dxgiFactory);
}

// Only a missing Direct3D device makes this return null. A descriptor heap or timestamp query that
// fails in the constructor is reported on stderr, and the device is still returned.
std::unique_ptr<RenderDevice> D3D12Interface::createDevice(const std::string& preferredDeviceName) {
    auto device = std::make_unique<D3D12Device>(this, preferredDeviceName);
    if (!device->d3d)
        return nullptr;
    return device;
}

// Reads device->d3d at once, so the device must have chosen its adapter before it makes any of
// these allocators.
D3D12DescriptorHeapAllocator::D3D12DescriptorHeapAllocator(D3D12Device* device_, std::uint32_t heapSize_,
                                                           D3D12_DESCRIPTOR_HEAP_TYPE heapType)
    : heapSize(heapSize_), device(device_) {
    descriptorHandleIncrement = device->d3d->GetDescriptorHandleIncrementSize(heapType);
    // Direct3D 12 allows the shader-visible flag on these two heap types only; render target and
    // depth heaps must be created without it.
    const bool shaderVisible =
        heapType == D3D12_DESCRIPTOR_HEAP_TYPE_CBV_SRV_UAV || heapType == D3D12_DESCRIPTOR_HEAP_TYPE_SAMPLER;
    D3D12_DESCRIPTOR_HEAP_DESC desc{};
    desc.Type = heapType;
    desc.NumDescriptors = heapSize;
    desc.Flags = shaderVisible ? D3D12_DESCRIPTOR_HEAP_FLAG_SHADER_VISIBLE : D3D12_DESCRIPTOR_HEAP_FLAG_NONE;
    desc.NodeMask = 0;
    const HRESULT result = device->d3d->CreateDescriptorHeap(&desc, IID_PPV_ARGS(&heap));
    if (FAILED(result)) {
        printD3D12Failure("CreateDescriptorHeap", result);
        heap = nullptr;
        // An allocator over zero slots stands in for the missing heap, so runs is never null after
        // construction and has no slots to give.
        runs = std::make_unique<D3D12DescriptorRuns>(0);
        return;
    }
    cpuDescriptorHandle = heapCpuStart(heap);
    // A heap that is not shader-visible has no valid GPU handle to ask for.
    if (shaderVisible)
        gpuDescriptorHandle = heapGpuStart(heap);
    runs = std::make_unique<D3D12DescriptorRuns>(heapSize);
}

D3D12DescriptorHeapAllocator::~D3D12DescriptorHeapAllocator() {
    releaseCom(heap);
}

// Descriptors lie at a fixed distance that depends on the hardware and the heap type. With an
// increment of 32, index 3 is 96 bytes past the start. The index is not checked against heapSize.
D3D12_CPU_DESCRIPTOR_HANDLE D3D12DescriptorHeapAllocator::getCPUHandleAt(std::uint32_t index) const {
    return {cpuDescriptorHandle.ptr + SIZE_T(index) * descriptorHandleIncrement};
}

// Meaningful only for the view and sampler heaps, as the others have no GPU start address. The
// index is widened to 64 bits before the multiplication.
D3D12_GPU_DESCRIPTOR_HANDLE D3D12DescriptorHeapAllocator::getGPUHandleAt(std::uint32_t index) const {
    return {gpuDescriptorHandle.ptr + UINT64(index) * descriptorHandleIncrement};
}

namespace {

// What a device on the adapter answers; the device stays in `device` when
// it was made.
D3D12AdapterProbe probeAdapter(IDXGIAdapter1* adapter, ID3D12Device8*& device, D3D_SHADER_MODEL& shaderModel) {
    // Each early return leaves the probe saying that no device was created.
    D3D12AdapterProbe probe;
    device = nullptr;
    if (FAILED(D3D12CreateDevice(adapter, D3D_FEATURE_LEVEL_11_0, IID_PPV_ARGS(&device)))) {
        device = nullptr;
        return probe;
    }
    probe.deviceCreated = true;
    // The field is input as well as output: the runtime answers with the highest model supported
    // up to the one passed in, so the result does not exceed 6.0.
    D3D12_FEATURE_DATA_SHADER_MODEL model{D3D_SHADER_MODEL_6_0};
    probe.shaderModelResult = device->CheckFeatureSupport(D3D12_FEATURE_SHADER_MODEL, &model, sizeof(model));
    shaderModel = model.HighestShaderModel;
    // Zeroed first, so that a failed query reads as the lowest tier; the options2 flag separately
    // records whether the query worked. The options5 query below follows the same pattern.
    D3D12_FEATURE_DATA_D3D12_OPTIONS2 options2{};
    probe.options2 = SUCCEEDED(device->CheckFeatureSupport(D3D12_FEATURE_D3D12_OPTIONS2, &options2, sizeof(options2)));
    probe.programmableSamplePositionsTier = options2.ProgrammableSamplePositionsTier;
    D3D12_FEATURE_DATA_D3D12_OPTIONS5 options5{};
    probe.options5 = SUCCEEDED(device->CheckFeatureSupport(D3D12_FEATURE_D3D12_OPTIONS5, &options5, sizeof(options5)));
    probe.raytracingTier = options5.RaytracingTier;
    D3D12_FEATURE_DATA_ARCHITECTURE1 architecture{};
    // The architecture query takes the GPU node as input; node 0 is the first, and the only one on
    // a single-GPU adapter.
    architecture.NodeIndex = 0;
    probe.architecture1 =
        SUCCEEDED(device->CheckFeatureSupport(D3D12_FEATURE_ARCHITECTURE1, &architecture, sizeof(architecture)));
    probe.uma = architecture.UMA;
    return probe;
}

}  // namespace

// Chooses an adapter, then builds what depends on it in a fixed order: memory allocator,
// capabilities, descriptor heaps, upload pool, timestamp frequency. If no adapter is taken, it
// returns with d3d null and none of these made.
D3D12Device::D3D12Device(D3D12Interface* renderInterface_, const std::string& preferredDeviceName)
    : renderInterface(renderInterface_) {
    // The walk sees the candidates one by one and carries its choice from one step to the next, so
    // a later adapter can replace one already taken.
    D3D12AdapterWalk walk(preferredDeviceName);
    // The probe of the adapter currently held; the capabilities are derived from it after the
    // loop, when the last probe may belong to a skipped adapter.
    D3D12AdapterProbe heldProbe;
    for (UINT i = 0;; i++) {
        IDXGIAdapter1* candidate = nullptr;
        if (renderInterface->dxgiFactory->EnumAdapters1(i, &candidate) == DXGI_ERROR_NOT_FOUND)
            break;
        DXGI_ADAPTER_DESC1 desc{};
        if (FAILED(candidate->GetDesc1(&desc)) || !d3d12AdapterIsUsable(desc.Flags)) {
            candidate->Release();
            continue;
        }
        ID3D12Device8* candidateDevice = nullptr;
        D3D_SHADER_MODEL candidateModel = D3D_SHADER_MODEL_6_0;
        const D3D12AdapterProbe probe = probeAdapter(candidate, candidateDevice, candidateModel);
        const std::string name = utf8Of(desc.Description);
        // An adapter that fails the probe is never shown to the walk, so it cannot influence the
        // choice among the others.
        const D3D12AdapterStep step = d3d12AdapterProbeAccepted(probe)
                                          ? walk.consider(name, desc.DedicatedVideoMemory)
                                          : D3D12AdapterStep::SKIP;
        // A skipped candidate owns two references, the trial device and the adapter, and both must
        // be dropped before moving on.
        if (step == D3D12AdapterStep::SKIP) {
            releaseCom(candidateDevice);
            candidate->Release();
            continue;
        }
        // Drops the adapter and device held from an earlier step before they are overwritten. The
        // candidate's references pass to the members without another AddRef, so they are not
        // released in the loop.
        releaseCom(d3d);
        releaseCom(adapter);
        d3d = candidateDevice;
        adapter = candidate;
        shaderModel = candidateModel;
        heldProbe = probe;
        description.name = name;
        description.vendor = desc.VendorId;
        description.dedicatedVideoMemory = desc.DedicatedVideoMemory;
        LARGE_INTEGER version{};
        // Asking for IDXGIDevice support is the DXGI way to read the user-mode driver version,
        // which arrives packed in 64 bits.
        if (SUCCEEDED(adapter->CheckInterfaceSupport(__uuidof(IDXGIDevice), &version)))
            description.driverVersion = static_cast<std::uint64_t>(version.QuadPart);
        if (step == D3D12AdapterStep::TAKE_AND_STOP)
            break;
    }
    if (!d3d) {
        std::fputs("Unable to create a D3D12 device with the required features.\n", stderr);
        return;
    }
    // The back end's own allocator needs nothing of the device that could
    // fail here; its heaps are made as resources ask for them.
    allocator = std::make_unique<D3D12MemoryAllocator>(d3d);
    capabilities = d3d12DeviceCapabilities(heldProbe, description.dedicatedVideoMemory);
    // Has to be set before the upload pool is made below, and createBuffer and createPool read it
    // later.
    gpuUploadHeapFallback = capabilities.uma;
    // Two layouts without contents, one global and one local, are made only when raytracing is
    // available.
    if (capabilities.raytracing) {
        rtDummyGlobalPipelineLayout = std::make_unique<D3D12PipelineLayout>(this, RenderPipelineLayoutDesc{});
        RenderPipelineLayoutDesc local;
        local.isLocal = true;
        rtDummyLocalPipelineLayout = std::make_unique<D3D12PipelineLayout>(this, local);
    }
    // These allocators come after the adapter loop because their constructor creates the heaps
    // through d3d.
    viewHeapAllocator =
        std::make_unique<D3D12DescriptorHeapAllocator>(this, viewHeapSize, D3D12_DESCRIPTOR_HEAP_TYPE_CBV_SRV_UAV);
    samplerHeapAllocator =
        std::make_unique<D3D12DescriptorHeapAllocator>(this, samplerHeapSize, D3D12_DESCRIPTOR_HEAP_TYPE_SAMPLER);
    colorTargetHeapAllocator =
        std::make_unique<D3D12DescriptorHeapAllocator>(this, targetHeapSize, D3D12_DESCRIPTOR_HEAP_TYPE_RTV);
    depthTargetHeapAllocator =
        std::make_unique<D3D12DescriptorHeapAllocator>(this, targetHeapSize, D3D12_DESCRIPTOR_HEAP_TYPE_DSV);
    // This pool backs GPU_UPLOAD buffers on unified memory adapters; elsewhere it stays null and
    // createBuffer does not use it.
    if (gpuUploadHeapFallback) {
        RenderPoolDesc uploadPool;
        uploadPool.heapType = RenderHeapType::GPU_UPLOAD;
        customUploadPool = std::make_unique<D3D12Pool>(this, uploadPool, gpuUploadHeapFallback);
    }
    // The frequency is read through a temporary direct queue.
    HRESULT result = E_FAIL;
    {
        // The enclosing block destroys the queue as soon as the frequency is read. If the queue
        // could not be made, result is still E_FAIL and the message below is printed.
        const D3D12CommandQueue queue(this, RenderCommandListType::DIRECT);
        if (queue.d3d != nullptr) {
            UINT64 frequency = 0;
            result = queue.d3d->GetTimestampFrequency(&frequency);
            if (SUCCEEDED(result))
                timestampFrequency = frequency;
        }
    }
    // Not fatal: the device stays usable and timestampFrequency keeps its initial value.
    if (FAILED(result))
        std::fprintf(stderr, "GetTimestampFrequency failed with error code 0x%lX. Timestamps will be inaccurate.\n",
                     static_cast<unsigned long>(result));
}

D3D12Device::~D3D12Device() {
    release();
}

// Resets the members explicitly because their own destructors would run only after the destructor
// body, when d3d has already been released. The device and then the adapter go last.
void D3D12Device::release() {
    viewHeapAllocator.reset();
    samplerHeapAllocator.reset();
    rtDummyGlobalPipelineLayout.reset();
    rtDummyLocalPipelineLayout.reset();
    // The upload pool's heaps go before the allocator that made them.
    customUploadPool.reset();
    allocator.reset();
    colorTargetHeapAllocator.reset();
    depthTargetHeapAllocator.reset();
    releaseCom(d3d);
    releaseCom(adapter);
}

// Like the other create methods below, this returns the object without checking it, unlike
// createDevice, so a failure inside a constructor does not show up as a null result.
std::unique_ptr<RenderDescriptorSet> D3D12Device::createDescriptorSet(const RenderDescriptorSetDesc& desc) {
    return std::make_unique<D3D12DescriptorSet>(this, desc);
}

std::unique_ptr<RenderShader> D3D12Device::createShader(const void* data, std::uint64_t size,
                                                        const char* entryPointName, RenderShaderFormat format) {
    return std::make_unique<D3D12Shader>(this, data, size, entryPointName, format);
}

std::unique_ptr<RenderSampler> D3D12Device::createSampler(const RenderSamplerDesc& desc) {
    return std::make_unique<D3D12Sampler>(this, desc);
}

std::unique_ptr<RenderPipeline> D3D12Device::createComputePipeline(const RenderComputePipelineDesc& desc) {
    return std::make_unique<D3D12ComputePipeline>(this, desc);
}

std::unique_ptr<RenderPipeline> D3D12Device::createGraphicsPipeline(const RenderGraphicsPipelineDesc& desc) {
    return std::make_unique<D3D12GraphicsPipeline>(this, desc);
}

// A GPU_UPLOAD buffer goes to the custom pool when the fallback is on. Other heap types, and
// GPU_UPLOAD without the fallback, pass a null pool.
std::unique_ptr<RenderBuffer> D3D12Device::createBuffer(const RenderBufferDesc& desc) {
    D3D12Pool* pool = desc.heapType == RenderHeapType::GPU_UPLOAD && gpuUploadHeapFallback ? customUploadPool.get()
                                                                                           : nullptr;
    return std::make_unique<D3D12Buffer>(this, pool, desc);
}

std::unique_ptr<RenderTexture> D3D12Device::createTexture(const RenderTextureDesc& desc) {
    return std::make_unique<D3D12Texture>(this, nullptr, desc);
}

std::unique_ptr<RenderAccelerationStructure> D3D12Device::createAccelerationStructure(
    const RenderAccelerationStructureDesc& desc) {
    return std::make_unique<D3D12AccelerationStructure>(this, desc);
}

// Passes the same fallback flag as the device's own upload pool, so both kinds of pool are set up
// under the same rule.
std::unique_ptr<RenderPool> D3D12Device::createPool(const RenderPoolDesc& desc) {
    return std::make_unique<D3D12Pool>(this, desc, gpuUploadHeapFallback);
}

std::unique_ptr<RenderPipelineLayout> D3D12Device::createPipelineLayout(const RenderPipelineLayoutDesc& desc) {
    return std::make_unique<D3D12PipelineLayout>(this, desc);
}

std::unique_ptr<RenderCommandQueue> D3D12Device::createCommandQueue(RenderCommandListType type) {
    return std::make_unique<D3D12CommandQueue>(this, type);
}

std::unique_ptr<RenderCommandFence> D3D12Device::createCommandFence() {
    return std::make_unique<D3D12CommandFence>(this);
}

std::unique_ptr<RenderCommandSemaphore> D3D12Device::createCommandSemaphore() {
    return std::make_unique<D3D12CommandSemaphore>(this);
}

std::unique_ptr<RenderFramebuffer> D3D12Device::createFramebuffer(const RenderFramebufferDesc& desc) {
    return std::make_unique<D3D12Framebuffer>(this, desc);
}

std::unique_ptr<RenderQueryPool> D3D12Device::createQueryPool(std::uint32_t queryCount) {
    return std::make_unique<D3D12QueryPool>(this, queryCount);
}

// Supplies only the query for one sample count; d3d12SampleCounts turns the answers into the
// result.
RenderSampleCounts D3D12Device::getSampleCountsSupported(RenderFormat format) const {
    const DXGI_FORMAT dxgiFormat = toDXGI(format);
    return d3d12SampleCounts([&](std::uint32_t count) -> std::optional<std::uint32_t> {
        D3D12_FEATURE_DATA_MULTISAMPLE_QUALITY_LEVELS levels{};
        levels.Format = dxgiFormat;
        levels.SampleCount = count;
        levels.Flags = D3D12_MULTISAMPLE_QUALITY_LEVELS_FLAG_NONE;
        // An empty answer marks a failed query, as distinct from 0 quality levels, which is how
        // Direct3D 12 reports an unsupported sample count.
        if (FAILED(d3d->CheckFeatureSupport(D3D12_FEATURE_MULTISAMPLE_QUALITY_LEVELS, &levels, sizeof(levels))))
            return std::nullopt;
        return levels.NumQualityLevels;
    });
}

}  // namespace torvid
