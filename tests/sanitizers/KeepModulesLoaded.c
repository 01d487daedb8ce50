/* Linked into every executable of a sanitized build: libraries stay loaded until the process
 * ends. Mesa unloads its driver (swrast_dri.so) when the X connection closes, and what the driver
 * still held then looks leaked to LeakSanitizer, from a module it can no longer name. Kept
 * loaded, such memory is reachable, and a real leak in a library comes with a named stack. */
int dlclose(void *handle)
{
    (void)handle;
    return 0;
}
