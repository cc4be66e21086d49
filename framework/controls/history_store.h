// The history store: one block of bytes that holds the entries of every history list, so that a
// desktop file can keep all of them as one image. The block starts with a 0 byte; then come the
// entries, newest first, each a 0 byte, the 8-bit identifier of its list and the text as a
// counted string; the rest of the block is free. The end mark is the offset of the first free
// byte within the block. THistory (history.h) and its viewer read the lists through HistoryCount
// and HistoryStr; an input line adds to them through HistoryAdd.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

class TStream;

// The size in bytes of the store that the next InitHistory makes.
extern uint16_t HistorySize;

// Makes a new, empty store of HistorySize bytes (any old store is dropped).
void InitHistory();
// Drops the store; the functions below then make a new one when they need it.
void DoneHistory();
// Empties every list; the store keeps its size.
void ClearHistory();

// Puts TEXT (cut to 255 bytes) at the front of list ID. An equal entry of the same list is moved
// rather than repeated, and the oldest entries of all lists give way when the store is full. An
// empty text, or one that could not fit even an empty store, is not added.
void HistoryAdd(uint8_t Id, std::string_view Text);
// The number of entries of list ID.
int HistoryCount(uint8_t Id);
// Entry INDEX of list ID, 0 being the newest; "" when there is no such entry.
std::string HistoryStr(uint8_t Id, int Index);

// The whole block, used bytes and free ones, and the end mark.
std::span<const uint8_t> HistoryBlock();
uint16_t HistoryEndMark();

// The store's part of the desktop file: the size (16 bits), the end mark (16 bits), then all
// the bytes of the block.
void StoreHistory(TStream& S);
// Reads what StoreHistory wrote, always consuming the size, the end mark and that many bytes so
// that the rest of the stream can be read on. The read store replaces the current one only when
// it is sound: a size above 0, an end mark inside the block, a leading 0 byte, whole entries up
// to the end mark, and no stream error. Otherwise the current store stays and the result is
// false.
bool LoadHistory(TStream& S);
