// Bytes typed on the terminal, kept until the program takes them. The program's key
// wait suspends on wait(); onChange tells the page when that wait starts or ends.
export class InputQueue {
  constructor(onChange) {
    this.chunks = [];
    this.waiter = null;  // the suspended program's wait, if any
    this.onChange = onChange;
  }

  push(bytes) {
    if (bytes.length === 0) return;
    this.chunks.push(bytes);
    if (this.waiter) this.wake(1);
  }

  // Copies queued bytes into the module's memory; how many were copied.
  takeInto(heap, at, capacity) {
    let copied = 0;
    while (this.chunks.length > 0 && copied < capacity) {
      const chunk = this.chunks[0];
      const n = Math.min(chunk.length, capacity - copied);
      heap.set(chunk.subarray(0, n), at + copied);
      copied += n;
      if (n === chunk.length) this.chunks.shift();
      else this.chunks[0] = chunk.subarray(n);
    }
    return copied;
  }

  // Resolves with 1 when input arrives, or 0 once timeoutMs has passed (never when negative).
  wait(timeoutMs) {
    if (this.chunks.length > 0) return Promise.resolve(1);
    return new Promise((resolve) => {
      const timer = timeoutMs >= 0 ? setTimeout(() => this.wake(0), timeoutMs) : null;
      this.waiter = { resolve, timer, forever: timeoutMs < 0 };
      this.onChange();
    });
  }

  waitsForKey() { return this.waiter !== null && this.waiter.forever; }

  wake(result) {
    const waiter = this.waiter;
    this.waiter = null;
    if (waiter.timer !== null) clearTimeout(waiter.timer);
    waiter.resolve(result);
    this.onChange();
  }

  clear() { this.chunks = []; }
}
