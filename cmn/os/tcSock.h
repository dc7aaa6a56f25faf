// Socket library start-up and clean-up. Counted: every successful
// os_sock_startup() needs one os_sock_cleanup().
#pragma once

// Returns 0 on success. On POSIX it makes writes to a reset peer fail with
// an error instead of raising SIGPIPE.
int os_sock_startup();
void os_sock_cleanup();
// Number of start-ups not yet cleaned up.
int os_sock_users();
