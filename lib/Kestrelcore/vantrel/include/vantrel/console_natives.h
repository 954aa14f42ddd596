// The console-library natives of the thread, message-queue and time calls, in
// the form of translated functions: they read the MIPS o32 arguments from the
// register context and the guest stack and write the result registers. The
// game's section table holds most of them at the console library's addresses;
// osGetThreadId, osSetTime and osStopTimer have no caller and no table entry.
#pragma once

#include <cstdint>

#include "zephr/func.h"

ZEPHR_FUNC void osCreateThread_zephr(uint8_t* rdram, zephr_context* ctx);
ZEPHR_FUNC void osStartThread_zephr(uint8_t* rdram, zephr_context* ctx);
ZEPHR_FUNC void osStopThread_zephr(uint8_t* rdram, zephr_context* ctx);
ZEPHR_FUNC void osDestroyThread_zephr(uint8_t* rdram, zephr_context* ctx);
ZEPHR_FUNC void osSetThreadPri_zephr(uint8_t* rdram, zephr_context* ctx);
ZEPHR_FUNC void osGetThreadPri_zephr(uint8_t* rdram, zephr_context* ctx);
ZEPHR_FUNC void osGetThreadId_zephr(uint8_t* rdram, zephr_context* ctx);

ZEPHR_FUNC void osCreateMesgQueue_zephr(uint8_t* rdram, zephr_context* ctx);
ZEPHR_FUNC void osSendMesg_zephr(uint8_t* rdram, zephr_context* ctx);
ZEPHR_FUNC void osJamMesg_zephr(uint8_t* rdram, zephr_context* ctx);
ZEPHR_FUNC void osRecvMesg_zephr(uint8_t* rdram, zephr_context* ctx);

ZEPHR_FUNC void osGetCount_zephr(uint8_t* rdram, zephr_context* ctx);
ZEPHR_FUNC void osGetTime_zephr(uint8_t* rdram, zephr_context* ctx);
ZEPHR_FUNC void osSetTime_zephr(uint8_t* rdram, zephr_context* ctx);
ZEPHR_FUNC void osSetTimer_zephr(uint8_t* rdram, zephr_context* ctx);
ZEPHR_FUNC void osStopTimer_zephr(uint8_t* rdram, zephr_context* ctx);
