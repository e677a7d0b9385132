/* Preloaded into 32-bit Wine when it runs under qemu-i386 user-mode emulation (Linux side,
 * built -m32). It mends three faults of the emulator that Wine trips over:
 *
 * 1. MAP_FIXED_NOREPLACE is taken as a plain hint, so Wine's reservations land elsewhere.
 *    The flag is emulated: a mapping that does not land at the address is undone (EEXIST).
 * 2. The trap number in a signal's context is -1, so Wine reads every page fault as an
 *    illegal instruction. Wine's fault handlers are wrapped and the number is rebuilt from
 *    the signal and its si_code.
 * 3. The emulated GDT is shared by all threads, so a segment register reloaded when a
 *    signal handler returns can pick up another thread's base: the C library's %gs and
 *    Wine's %fs get crossed. Each thread gets LDT selectors of its own: %gs here, and %fs
 *    by Wine itself once its request for a GDT slot is refused.
 *
 * Everything that can run inside a signal handler stays away from thread-local data. */
#define _GNU_SOURCE
#include <asm/ldt.h>
#include <dlfcn.h>
#include <errno.h>
#include <pthread.h>
#include <sched.h>
#include <signal.h>
#include <stdarg.h>
#include <stdatomic.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <ucontext.h>
#include <unistd.h>

#if !defined(__i386__)
#error "32-bit x86 only"
#endif

#define EXPORT __attribute__((visibility("default")))

typedef long (*SyscallFn)(long, ...);
typedef void *(*Mmap64Fn)(void *, size_t, int, int, int, off64_t);
typedef int (*SigactionFn)(int, const struct sigaction *, struct sigaction *);
typedef int (*PthreadCreateFn)(pthread_t *, const pthread_attr_t *, void *(*)(void *), void *);
typedef void (*SigHandler)(int, siginfo_t *, void *);

static void *next_symbol(const char *name)
{
    return dlsym(RTLD_NEXT, name);
}

static long real_syscall(long number, long a1, long a2, long a3, long a4, long a5, long a6)
{
    static SyscallFn fn;
    if (!fn) fn = (SyscallFn)next_symbol("syscall");
    return fn(number, a1, a2, a3, a4, a5, a6);
}

/* ---- 1. MAP_FIXED_NOREPLACE ---- */

#ifndef MAP_FIXED_NOREPLACE
#define MAP_FIXED_NOREPLACE 0x100000
#endif

EXPORT void *mmap64(void *addr, size_t length, int prot, int flags, int fd, off64_t offset)
{
    static Mmap64Fn fn;
    if (!fn) fn = (Mmap64Fn)next_symbol("mmap64");
    void *result = fn(addr, length, prot, flags, fd, offset);
    if ((flags & MAP_FIXED_NOREPLACE) && result != MAP_FAILED && result != addr) {
        munmap(result, length);
        errno = EEXIST;
        return MAP_FAILED;
    }
    return result;
}

EXPORT void *mmap(void *addr, size_t length, int prot, int flags, int fd, off_t offset)
{
    return mmap64(addr, length, prot, flags, fd, offset);
}

/* ---- 2. Trap numbers of fault signals ---- */

enum {
    TRAP_DIVIDE = 0,
    TRAP_DEBUG = 1,
    TRAP_BREAKPOINT = 3,
    TRAP_INVALID_OPCODE = 6,
    TRAP_SEGMENT_NOT_PRESENT = 11,
    TRAP_PROTECTION = 13,
    TRAP_PAGE_FAULT = 14,
    TRAP_FPU = 16,
    TRAP_ALIGNMENT = 17,
};

/* The trap a kernel-raised fault signal comes from, as the x86 kernel reports it. */
static int trap_number(int sig, int code)
{
    switch (sig) {
    case SIGSEGV: return code == SI_KERNEL ? TRAP_PROTECTION : TRAP_PAGE_FAULT;
    case SIGBUS:
        if (code == BUS_ADRALN) return TRAP_ALIGNMENT;
        return code == SI_KERNEL ? TRAP_SEGMENT_NOT_PRESENT : TRAP_PAGE_FAULT;
    case SIGILL: return TRAP_INVALID_OPCODE;
    case SIGFPE: return code == FPE_INTDIV || code == FPE_INTOVF ? TRAP_DIVIDE : TRAP_FPU;
    case SIGTRAP: return code == SI_KERNEL ? TRAP_BREAKPOINT : TRAP_DEBUG;
    default: return -1;
    }
}

static _Atomic(SigHandler) fault_handlers[NSIG];

static int is_fault_signal(int sig)
{
    return sig == SIGSEGV || sig == SIGBUS || sig == SIGILL || sig == SIGFPE || sig == SIGTRAP;
}

__attribute__((no_stack_protector)) static void fault_entry(int sig, siginfo_t *info, void *context)
{
    ucontext_t *uc = context;
    greg_t *trap = &uc->uc_mcontext.gregs[REG_TRAPNO];
    if (*trap == -1 && info->si_code > 0) *trap = trap_number(sig, info->si_code);
    SigHandler handler = atomic_load(&fault_handlers[sig]);
    if (handler) handler(sig, info, context);
}

EXPORT int sigaction(int sig, const struct sigaction *act, struct sigaction *old)
{
    static SigactionFn fn;
    if (!fn) fn = (SigactionFn)next_symbol("sigaction");
    if (sig <= 0 || sig >= NSIG || !is_fault_signal(sig)) return fn(sig, act, old);

    struct sigaction wrapped;
    SigHandler previous = atomic_load(&fault_handlers[sig]);
    if (act && (act->sa_flags & SA_SIGINFO)) {
        wrapped = *act;
        wrapped.sa_sigaction = fault_entry;
        atomic_store(&fault_handlers[sig], act->sa_sigaction);
        act = &wrapped;
    }
    int result = fn(sig, act, old);
    if (result != 0 && act == &wrapped) atomic_store(&fault_handlers[sig], previous);
    if (result == 0 && old && (old->sa_flags & SA_SIGINFO) && old->sa_sigaction == fault_entry)
        old->sa_sigaction = previous;
    return result;
}

/* ---- 3. Per-thread segment selectors ---- */

/* LDT slots below Wine's own: Wine starts at 512 when the C library's %gs is in the LDT. */
enum { FIRST_SLOT = 1, SLOT_COUNT = 511 };

static atomic_uchar slot_used[FIRST_SLOT + SLOT_COUNT];
static atomic_uint next_slot = FIRST_SLOT;
static pthread_key_t slot_key;
static unsigned short gdt_selector;  /* the C library's original %gs */
static atomic_flag create_lock = ATOMIC_FLAG_INIT;

static unsigned short get_gs(void)
{
    unsigned short sel;
    __asm__ volatile("movw %%gs, %0" : "=r"(sel));
    return sel;
}

static void set_gs(unsigned short sel)
{
    __asm__ volatile("movw %0, %%gs" : : "r"(sel) : "memory");
}

/* The C library's thread pointer: the first word of its thread block points at itself. */
static unsigned thread_pointer(void)
{
    unsigned tp;
    __asm__ volatile("movl %%gs:0, %0" : "=r"(tp));
    return tp;
}

static struct user_desc tls_descriptor(unsigned entry, unsigned base)
{
    struct user_desc desc = {0};
    desc.entry_number = entry;
    desc.base_addr = base;
    desc.limit = 0xfffff;
    desc.seg_32bit = 1;
    desc.limit_in_pages = 1;
    desc.useable = 1;
    return desc;
}

static int claim_slot(void)
{
    /* Round robin, so that a slot freed by an ending thread is not reused at once. */
    for (unsigned tries = 0; tries < SLOT_COUNT; ++tries) {
        unsigned slot = FIRST_SLOT + atomic_fetch_add(&next_slot, 1) % SLOT_COUNT;
        unsigned char expected = 0;
        if (atomic_compare_exchange_strong(&slot_used[slot], &expected, 1)) return (int)slot;
    }
    return -1;
}

static void release_slot(void *value)
{
    atomic_store(&slot_used[(uintptr_t)value], 0);
}

/* Moves the calling thread's %gs to an LDT slot of its own. */
static void own_gs(void)
{
    int slot = claim_slot();
    if (slot < 0) return;
    struct user_desc desc = tls_descriptor((unsigned)slot, thread_pointer());
    if (real_syscall(SYS_modify_ldt, 0x11, (long)&desc, sizeof desc, 0, 0, 0) != 0) {
        release_slot((void *)(uintptr_t)slot);
        return;
    }
    set_gs((unsigned short)(slot << 3 | 7));
    pthread_setspecific(slot_key, (void *)(uintptr_t)slot);
}

/* Refuses Wine's request for a GDT slot for %fs (entry -1), so that it gives every thread
 * an LDT selector of its own. */
EXPORT long syscall(long number, ...)
{
    va_list args;
    va_start(args, number);
    long a[6];
    for (int i = 0; i < 6; ++i) a[i] = va_arg(args, long);
    va_end(args);
    if (number == SYS_set_thread_area && gdt_selector &&
        ((struct user_desc *)a[0])->entry_number == (unsigned)-1) {
        errno = ENOSYS;
        return -1;
    }
    return real_syscall(number, a[0], a[1], a[2], a[3], a[4], a[5]);
}

struct ThreadStart {
    void *(*routine)(void *);
    void *arg;
    sigset_t mask;
};

static void *thread_entry(void *p)
{
    struct ThreadStart start = *(struct ThreadStart *)p;
    free(p);
    own_gs();
    pthread_sigmask(SIG_SETMASK, &start.mask, NULL);
    return start.routine(start.arg);
}

/* The C library builds the new thread's TLS descriptor from the caller's %gs, which must then
 * be its GDT selector: for the call, the caller goes back to it with its own base, signals
 * blocked so that no reload happens, one thread at a time. */
EXPORT int pthread_create(pthread_t *thread, const pthread_attr_t *attr, void *(*routine)(void *),
                          void *arg)
{
    static PthreadCreateFn fn;
    if (!fn) fn = (PthreadCreateFn)next_symbol("pthread_create");
    unsigned short own = get_gs();
    if (!gdt_selector || own == gdt_selector) return fn(thread, attr, routine, arg);

    struct ThreadStart *start = malloc(sizeof *start);
    if (!start) return EAGAIN;
    start->routine = routine;
    start->arg = arg;
    sigset_t all, mask;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &mask);
    start->mask = mask;
    while (atomic_flag_test_and_set(&create_lock)) sched_yield();

    struct user_desc desc = tls_descriptor(gdt_selector >> 3, thread_pointer());
    real_syscall(SYS_set_thread_area, (long)&desc, 0, 0, 0, 0, 0);
    set_gs(gdt_selector);
    int result = fn(thread, attr, thread_entry, start);
    set_gs(own);

    atomic_flag_clear(&create_lock);
    pthread_sigmask(SIG_SETMASK, &mask, NULL);
    if (result != 0) free(start);
    return result;
}

/* Runs before any thread exists: the emulator gives the LDT only to threads created after
 * its first use. */
__attribute__((constructor)) static void emu32_init(void)
{
    /* Given through the emulator (QEMU_SET_ENV), the library reaches every 32-bit program
     * anyway; the 64-bit ones this process starts must not be asked to load it. */
    const char *emulator_env = getenv("QEMU_SET_ENV");
    if (emulator_env && strstr(emulator_env, "LD_PRELOAD=")) unsetenv("LD_PRELOAD");

    unsigned short sel = get_gs();
    if ((sel & 4) || pthread_key_create(&slot_key, release_slot) != 0) return;
    gdt_selector = sel;
    own_gs();
}
