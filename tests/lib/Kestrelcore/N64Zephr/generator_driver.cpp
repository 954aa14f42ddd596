/*
 * Runs generated machine code in a test and records the calls it makes to the outside. The
 * generator's inputs are plain function pointers to fakes that append to one shared recorder. A
 * test builds functions through the fixture, which keeps the finished output, then runs one by
 * index over the fixture's memory and registers and reads the recorder. Building has to succeed
 * before running.
 */
#include "generator_driver.h"

#include "zephr/context.h"

namespace n64zephr_test {

// The fakes are bare function pointers without a user argument, so they reach their state through
// this single instance. It lives as long as the process, hence the reset in the fixture's
// constructor.
Recorder& recorder() {
    static Recorder instance;
    return instance;
}

namespace {
void fake_status_write(zephr_context*, uint32_t value) { recorder().calls.push_back({"status_write", value}); }
uint32_t fake_status_read(zephr_context*) {
    recorder().calls.push_back({"status_read"});
    return recorder().status_to_read;
}
void fake_switch_error(const char* name, uint32_t jr, uint32_t table) {
    recorder().calls.push_back({std::string("switch_error ") + name, jr, table});
}
void fake_do_break(uint32_t address) { recorder().calls.push_back({"do_break", address}); }
void unmapped(uint8_t*, zephr_context*) { recorder().calls.push_back({"unmapped"}); }
// Logs the lookup, then returns the first entry for that address. An unknown address yields a
// callable function that logs "unmapped", so the generated call still has somewhere to go. The
// address arrives signed and is cast, so 0x80001000 matches its unsigned key.
translated_function fake_get_function(int32_t address) {
    recorder().calls.push_back({"get_function", static_cast<uint32_t>(address)});
    for (const auto& [guest, host] : recorder().functions) {
        if (guest == static_cast<uint32_t>(address)) return host;
    }
    return &unmapped;
}
void fake_syscall(uint8_t*, zephr_context*, uint32_t address) { recorder().calls.push_back({"syscall", address}); }
void fake_pause_self(uint8_t* rdram) {
    // Keeps the pointer value so that a test can check that the generated code passed its own
    // rdram on.
    recorder().calls.push_back({"pause_self", reinterpret_cast<uintptr_t>(rdram)});
}
void fake_trigger_event(uint8_t*, zephr_context*, uint32_t index) {
    recorder().calls.push_back({"trigger_event", index});
}
void fake_run_hook(uint8_t* rdram, zephr_context* ctx, uint64_t slot) {
    recorder().calls.push_back({"run_hook", reinterpret_cast<uintptr_t>(rdram), reinterpret_cast<uintptr_t>(ctx), slot});
}
}  // namespace

LiveGeneratorInputs recording_inputs() {
    LiveGeneratorInputs in;
    in.base_event_index = 0;
    in.cop0_status_write = &fake_status_write;
    in.cop0_status_read = &fake_status_read;
    in.switch_error = &fake_switch_error;
    in.do_break = &fake_do_break;
    in.get_function = &fake_get_function;
    in.syscall_handler = &fake_syscall;
    in.pause_self = &fake_pause_self;
    in.trigger_event = &fake_trigger_event;
    in.run_hook = &fake_run_hook;
    return in;
}

// Copies rd, rs and rt into fd, fs and ft, so fields(2, 4, 5) also names f2, f4 and f5.
InstructionFields fields(int rd, int rs, int rt, int sa, uint16_t imm) {
    InstructionFields f;
    f.rd = rd;
    f.rs = rs;
    f.rt = rt;
    f.sa = sa;
    f.fd = rd;
    f.fs = rs;
    f.ft = rt;
    f.imm16 = imm;
    return f;
}

InstructionFields float_fields(int fd, int fs, int ft) {
    InstructionFields f;
    f.fd = fd;
    f.fs = fs;
    f.ft = ft;
    return f;
}

// Starts each test with an empty log, and with one section in the context.
GeneratorTest::GeneratorTest() : inputs(recording_inputs()) {
    recorder() = Recorder{};
    context.sections.resize(1);
}

// The generator lives only during this call; its result stays in output, which the fixture must
// keep while functions are run. Returns whether generation succeeded.
bool GeneratorTest::build(size_t count, const std::function<void(LiveGenerator&, uint64_t)>& body) {
    LiveGenerator generator(count, inputs);
    for (uint64_t i = 0; i < count; ++i) {
        generator.emit_function_begin("func_" + std::to_string(i), i);
        body(generator, i);
        generator.emit_function_end();
    }
    output = generator.finish();
    return output.good;
}

bool GeneratorTest::build_one(const std::function<void(LiveGenerator&)>& body) {
    // The return is emitted after the body, with index 0 as the only function.
    return build(1, [&](LiveGenerator& g, uint64_t index) {
        body(g);
        g.emit_return(context, index);
    });
}

// A failed build, a bad index or a null entry is reported as a test failure and ends this call
// before the pointer is used.
void GeneratorTest::run(size_t index) {
    ASSERT_TRUE(output.good);
    ASSERT_LT(index, output.functions.size());
    ASSERT_NE(output.functions[index], nullptr);
    output.functions[index](rdram(), &ctx);
}

}  // namespace n64zephr_test
