// The cells of one column: a growable array of plain values (numbers, text spans, bytes) that grows
// with realloc, where std::vector allocates anew and copies.
//
// A column of a million rows grows to megabytes by doubling. The C library keeps blocks that large
// in mappings of their own and grows them by remapping their pages, so the cells are neither copied
// at each doubling nor written to fresh memory that the kernel must first fault in and zero: loading
// the 1,000,000-row demo query touched twice its columns' memory before.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

namespace zrw::runtime {

template <class T>
class Cells {
  static_assert(std::is_trivially_copyable_v<T>, "cells are moved as bytes");

 public:
  Cells() noexcept = default;
  Cells(std::size_t count, T value) { assign(count, value); }
  Cells(const Cells& other) { append(other.data(), other.size()); }
  Cells(Cells&& other) noexcept
      : cells_(std::exchange(other.cells_, nullptr)),
        size_(std::exchange(other.size_, 0)),
        capacity_(std::exchange(other.capacity_, 0)) {}
  Cells& operator=(Cells other) noexcept {
    swap(other);
    return *this;
  }
  ~Cells() { std::free(cells_); }

  void swap(Cells& other) noexcept {
    std::swap(cells_, other.cells_);
    std::swap(size_, other.size_);
    std::swap(capacity_, other.capacity_);
  }

  std::size_t size() const noexcept { return size_; }
  bool empty() const noexcept { return size_ == 0; }
  T* data() noexcept { return cells_; }
  const T* data() const noexcept { return cells_; }
  T& operator[](std::size_t index) noexcept { return cells_[index]; }
  const T& operator[](std::size_t index) const noexcept { return cells_[index]; }
  const T& back() const noexcept { return cells_[size_ - 1]; }
  T* begin() noexcept { return cells_; }
  T* end() noexcept { return cells_ + size_; }
  const T* begin() const noexcept { return cells_; }
  const T* end() const noexcept { return cells_ + size_; }

  void push_back(T value) {
    if (size_ == capacity_) Grow(size_ + 1);
    cells_[size_++] = value;
  }
  void append(const T* values, std::size_t count) {
    if (count == 0) return;
    if (capacity_ - size_ < count) Grow(size_ + count);
    std::memcpy(cells_ + size_, values, count * sizeof(T));
    size_ += count;
  }
  void assign(std::size_t count, T value) {
    clear();
    reserve(count);
    for (std::size_t i = 0; i < count; ++i) cells_[i] = value;
    size_ = count;
  }
  void reserve(std::size_t count) {
    if (count > capacity_) Resize(count);
  }
  // `count` cells whose values the caller writes before reading any.
  void resize_for_overwrite(std::size_t count) {
    reserve(count);
    size_ = count;
  }
  // Keeps the memory, as std::vector does.
  void clear() noexcept { size_ = 0; }
  // Gives back the memory past the cells (a block of its own shrinks in place).
  void shrink_to_fit() {
    if (size_ == capacity_) return;
    if (size_ == 0) {
      std::free(std::exchange(cells_, nullptr));
      capacity_ = 0;
      return;
    }
    Resize(size_);
  }

 private:
  // Doubles at least, as std::vector does, so appending stays amortised constant.
  void Grow(std::size_t needed) { Resize(std::max(needed, capacity_ * 2)); }

  void Resize(std::size_t capacity) {
    if (capacity > static_cast<std::size_t>(-1) / sizeof(T)) throw std::bad_alloc();
    void* grown = std::realloc(cells_, capacity * sizeof(T));
    if (grown == nullptr) throw std::bad_alloc();
    cells_ = static_cast<T*>(grown);
    capacity_ = capacity;
  }

  T* cells_ = nullptr;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
};

}  // namespace zrw::runtime
