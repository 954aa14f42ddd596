# The Direct3D 12 back end's sources, relative to renderer/render_interface:
# the platform-neutral decisions, and the classes that call DXGI and
# Direct3D 12 (Windows only).
set(d3d12_dir ${CMAKE_CURRENT_LIST_DIR})
set(TORVID_D3D12_PLAN_SOURCES
  ${d3d12_dir}/d3d12_adapter_choice.cpp
  ${d3d12_dir}/d3d12_command_plans.cpp
  ${d3d12_dir}/d3d12_descriptor_runs.cpp
  ${d3d12_dir}/d3d12_descriptor_set_plan.cpp
  ${d3d12_dir}/d3d12_mapping.cpp
  ${d3d12_dir}/d3d12_memory_blocks.cpp
  ${d3d12_dir}/d3d12_pipeline_plans.cpp
  ${d3d12_dir}/d3d12_raytracing_plans.cpp
  ${d3d12_dir}/d3d12_resource_plans.cpp
)
set(TORVID_D3D12_WINDOWS_SOURCES
  ${d3d12_dir}/d3d12_command_list.cpp
  ${d3d12_dir}/d3d12_descriptor_set.cpp
  ${d3d12_dir}/d3d12_device.cpp
  ${d3d12_dir}/d3d12_memory_allocator.cpp
  ${d3d12_dir}/d3d12_pipeline.cpp
  ${d3d12_dir}/d3d12_queue.cpp
  ${d3d12_dir}/d3d12_raytracing.cpp
  ${d3d12_dir}/d3d12_resources.cpp
)
